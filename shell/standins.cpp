// The shell's stand-ins, in one place so that later work finds them: the
// Xt event loop, the display connection, the Motif message boxes and the
// windowing code replace them.
#include <cstdio>

#include "shell/caret.h"
#include "shell/event_loop.h"
#include "shell/event_window.h"
#include "shell/event_window_dispatch.h"
#include "shell/file_dialog.h"
#include "shell/file_open_dialog.h"
#include "shell/idle_tick.h"
#include "shell/input_sources.h"
#include "shell/message_box.h"
#include "shell/user_interrupt.h"
#include "shell/window_registry.h"

// No input source is ever added, so there is nothing to remove.
void event_remove_input(unsigned long /*id*/) {}

// The text goes to standard error and the answer is the one a box that
// cannot be shown gives: 2 for the question sets 2 to 6 (retry, save and
// the like answer no or cancel, so nothing waits for an answer that never
// comes), else 1.
int win_message_box(const char *text, const char *title, int buttons) {
  std::fprintf(stderr, "%s%s%s\n", title ? title : "", title ? ": " : "", text);
  return buttons >= 2 && buttons <= 6 ? 2 : 1;
}

// Without a display no key can be pressed: only a flag already raised
// counts.
int poll_user_interrupt() { return interrupt_flag != 0; }

// Windows have no geometry.
void win_content_rect(const WindowRecord *, int32_t rect[4]) {
  for (int i = 0; i < 4; i++) rect[i] = 0;
}

// No dialog can be shown: nothing is chosen, as when it is cancelled.
int file_open_dialog_run(LenString *, const LenString *const *, const LenString *const *, int,
                         int *, const LenString *) {
  return 0;
}

// Windows have no close handlers yet: a close request removes the window.
void win_request_close(WindowRecord *window) { win_unregister(window); }

// Windows have no geometry or flags to write yet.
void win_set_save_options(WindowRecord *, const WindowSaveOptions *) {}

// No file dialog can be shown: it answers as cancelled.
int file_dialog_run(LenString *, const LenString *const *, const LenString *const *, int, int *,
                    const LenString *) {
  return 0;
}

// No window has a caret yet.
void caret_blink(int) {}

// The menu bar, the add-ins and the zoomed pointer conversion are not
// there yet.
Widget menu_bar_widget;
void addin_notify_idle() {}
bool port_mouse_position(WindowRecord *, int32_t *) { return false; }

// Without close handlers every window agrees to close.
int app_quit_all() { return 1; }

// The registry has one list in front-to-back order; nothing is shown,
// selected or recorded until the window classes exist.
WindowRecord *next_window(WindowRecord *window) { return win_next(window); }
WindowRecord *win_find_by_type(int) { return win_next(nullptr); }
WindowRecord *win_first_realized() {
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w))
    if ((w->flags & (WIN_REALIZED | WIN_HIDDEN)) == WIN_REALIZED) return w;
  return nullptr;
}
WindowRecord *win_first_visible_modeless() { return nullptr; }
// The front window of the modal dialogs' type is the top modal dialog.
WindowRecord *win_first_modal() {
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w))
    if (w->window_type == WINDOW_TYPE_MODAL) return w;
  return nullptr;
}
bool win_bring_to_front(WindowRecord *) { return true; }
void win_activate_next_visible(WindowRecord *) {}
void win_update_menus(int) {}
bool win_records_actions(const WindowRecord *) { return false; }
