// Shared inside window creation: the argument list the creators fill for
// a window's shell, and the builder of a dialog's toolkit side.
#ifndef VORLA_SHELL_WINDOW_TOOLKIT_IMPL_H
#define VORLA_SHELL_WINDOW_TOOLKIT_IMPL_H

#include <X11/Intrinsic.h>

#include <cstdint>

struct WindowRecord;

// The display when the toolkit has started on one, else null.
Display *xdisplay_ready();

// The shared argument list: emptied, appended to, read. It has room for
// every argument one shell takes; appending past it is a caller's bug.
void win_args_reset();
void win_args_add(const char *name, XtArgVal value);
// Appends the look arguments.
void win_args_add_look();
Arg *win_args();
Cardinal win_arg_count();

// What the dialog creator asks of the bulletin-board dialog: its content
// position and size and its title (a C string, display character set).
struct DialogRequest {
  int x, y, width, height;
  const char *title;
  bool modal;
};
// Builds, registers and shows or hides the dialog; 1, or 0 with nothing
// left built. `rect` is the caller's, for the stored position.
int dialog_window_build(WindowRecord *window, const DialogRequest &request, const int32_t rect[4]);

// Parts of every toolkit side: the three regions, the input context of
// `xwindow`, the port opened, the disturbed drag marked, the window
// registered (a refusal destroys the toolkit side: 0).
void win_make_regions(WindowRecord *window);
void win_make_input_context(WindowRecord *window);
int win_open_and_register(WindowRecord *window);
// Window-manager close requests reach win_delete_request.
void win_watch_delete(Widget shell, WindowRecord *window);

#endif
