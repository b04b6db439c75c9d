// The toolkit side of windows: a shell with a drawing area whose input
// reaches the window's operations, its port, and its registration as
// open. Least forms: no window-manager hints, decorations or placement,
// no scroll bars or icons.
#ifndef VORLA_SHELL_WINDOW_CREATE_H
#define VORLA_SHELL_WINDOW_CREATE_H

#include <cstdint>

#include "foundation/pstring.h"

struct WindowHandlers;
struct WindowRecord;

// Each takes a defined record and a pixel rectangle {top, left, bottom,
// right}, copies `handlers` (null: keeps the record's), and gives 1 when
// the window is created and registered; 0 without a display, when the
// size is empty or when the registry refuses (nothing is left then).

// A dialog: a transient shell for a modal one, a top-level shell
// otherwise; titled with its name (a modal dialog without a name: the
// dialog title message). `flags` become the window flags (0x10: hidden).
int create_dialog_window(WindowRecord *window, const int32_t rect[4], const LenString *name,
                         const WindowHandlers *handlers, int flags, int modal);
int create_modeless_window(WindowRecord *window, const int32_t rect[4], const LenString *name,
                           const WindowHandlers *handlers);
// A document-type window of `kind` (at least 60 x 60 pixels), titled with
// the directory and name.
int win_create(WindowRecord *window, const int32_t rect[4], const LenString *name,
               const LenString *directory, const WindowHandlers *handlers, int kind, int flags);
// Closes the port and destroys the toolkit side; nothing without one.
void win_destroy_toolkit(WindowRecord *window);

#endif
