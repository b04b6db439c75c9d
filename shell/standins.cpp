// The shell's stand-ins, in one place so that later work finds them: the
// Xt event loop, the display connection, and the windowing code replace them.
#include "shell/caret.h"
#include "shell/event_loop.h"
#include "shell/event_window.h"
#include "shell/event_window_dispatch.h"
#include "shell/file_dialog.h"
#include "shell/file_open_dialog.h"
#include "shell/idle_tick.h"
#include "shell/input_sources.h"
#include "shell/menu_accel.h"
#include "shell/motif_look.h"
#include "shell/user_interrupt.h"
#include "shell/window_registry.h"

// No input source is ever added, so there is nothing to remove.
void event_remove_input(unsigned long /*id*/) {}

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

// The add-ins and the zoomed pointer conversion are not there yet.
void addin_notify_idle() {}
bool port_mouse_position(WindowRecord *, int32_t *) { return false; }

// The look arguments and the font list come with the resources and the
// window-manager operations: until then widgets take Motif's defaults.
XmFontList app_font_list;
void add_look_args(Arg *, Cardinal *) {}

// Keys are named with the picker popups' texts: until then no key has a
// name, and menu items show no accelerator.
int accel_from_key(uint16_t *, XmString *, char *) { return 0; }
