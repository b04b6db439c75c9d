// The Motif side of the window-manager operations, as the shell installs
// it in the windows' toolkit hooks (shell/window_toolkit_hooks.h says what
// each does).
#ifndef VORLA_SHELL_WINDOW_MANAGER_MOTIF_H
#define VORLA_SHELL_WINDOW_MANAGER_MOTIF_H

#include <cstdint>

#include "foundation/pstring.h"

struct WindowRecord;

// The window's shell widget (a Widget) when it is realized, else null.
void *win_realized_shell(const WindowRecord *window);

void win_raise_motif(WindowRecord *window);
void win_show_size_motif(WindowRecord *window);
void win_show_position_motif(WindowRecord *window);
void win_show_title_motif(WindowRecord *window, const LenString *text);
bool win_frame_geometry_motif(const WindowRecord *window, int32_t geometry[4]);
bool win_request_state_motif(WindowRecord *window, int iconify);
void win_await_state_motif(WindowRecord *window, int iconify);
void win_show_scroll_bar_motif(WindowRecord *window, int vertical, int value, int slider,
                               int track);

#endif
