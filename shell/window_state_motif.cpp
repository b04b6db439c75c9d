// The Motif side of window state: the shell's geometry as the server has
// it, mapping an iconified window again, asking the manager to iconify
// (WM_CHANGE_STATE) and awaiting its answer for a bounded time.
#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "shell/window_manager.h"
#include "shell/window_manager_motif.h"
#include "shell/window_registry.h"

namespace {

void send_iconic_state(Widget shell) {
  Display *display = XtDisplay(shell);
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = XtWindow(shell);
  event.xclient.message_type = XInternAtom(display, "WM_CHANGE_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = IconicState;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

// The toolkit's copy of the geometry may lag behind the manager's placing.
bool win_frame_geometry_motif(const WindowRecord *window, int32_t geometry[4]) {
  Widget shell = static_cast<Widget>(win_realized_shell(window));
  if (shell == nullptr) return false;
  Display *display = XtDisplay(shell);
  XWindowAttributes attributes;
  Window child;
  int rx = 0, ry = 0;
  if (!XGetWindowAttributes(display, XtWindow(shell), &attributes) ||
      !XTranslateCoordinates(display, XtWindow(shell), attributes.root, 0, 0, &rx, &ry, &child))
    return false;
  geometry[0] = rx;
  geometry[1] = ry;
  geometry[2] = attributes.width;
  geometry[3] = attributes.height;
  return true;
}

bool win_request_state_motif(WindowRecord *window, int iconify) {
  Widget shell = static_cast<Widget>(win_realized_shell(window));
  if (shell == nullptr) return false;
  if (iconify != 0)
    send_iconic_state(shell);
  else
    XMapWindow(XtDisplay(shell), XtWindow(shell));
  return true;
}

void win_await_state_motif(WindowRecord *window, int iconify) {
  wait_structure_event(static_cast<Widget>(win_realized_shell(window)),
                       iconify != 0 ? UnmapNotify : MapNotify);
}
