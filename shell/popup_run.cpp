// Running a picker popup: posted under the pointer, events dispatched
// until it is gone, then the press that opened it is ended by a release.
#include <Xm/Xm.h>

#include "graphics/port.h"
#include "graphics/xdisplay.h"
#include "sheetwin/pointer.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/popup.h"
#include "shell/window_registry.h"

int16_t popup_running, popup_chosen;

namespace {

// A menu that has not come up by then never will (its grab was refused):
// the run ends with no choice rather than waiting for an unmap that cannot
// come.
constexpr unsigned long MAP_TIMEOUT_MS = 2000;
constexpr int32_t NO_CHOICE_POINT = -100;

int16_t popup_mapped;

void menu_mapped(Widget, XtPointer, XtPointer) { popup_mapped = 1; }

void map_timeout(XtPointer fired, XtIntervalId *) {
  *static_cast<bool *>(fired) = true;
  if (!popup_mapped) popup_running = 0;
}

// Whether the menu can have the pointer: a grab another client holds
// would leave it shown with no press able to close it. Tried at the time
// the toolkit grabs with, so that its grab is not refused as too old.
bool pointer_grabbable(Display *display) {
  const Time time = XtLastTimestampProcessed(display);
  if (XGrabPointer(display, xdisplay.root, False, ButtonPressMask | ButtonReleaseMask,
                   GrabModeAsync, GrabModeAsync, None, None, time) != GrabSuccess)
    return false;
  XUngrabPointer(display, time);
  return true;
}

// Posts the menu at the root point; false when it cannot be posted.
bool post(Widget menu, int root_x, int root_y) {
  if (!pointer_grabbable(XtDisplay(menu))) return false;
  XtVaSetValues(menu, XmNx, root_x, XmNy, root_y, nullptr);
  XtRemoveCallback(menu, XmNmapCallback, menu_mapped, nullptr);
  XtAddCallback(menu, XmNmapCallback, menu_mapped, nullptr);
  popup_mapped = 0;
  XtManageChild(menu);
  return XtIsManaged(menu);
}

void dispatch_until_gone(Widget menu) {
  bool fired = false;
  XtIntervalId timer = XtAppAddTimeOut(app_context, MAP_TIMEOUT_MS, map_timeout, &fired);
  while (popup_running) XtAppProcessEvent(app_context, XtIMAll);
  if (!fired) XtRemoveTimeOut(timer);
  // A menu that never showed (or showed without its grab) is taken down.
  if (XtIsManaged(menu)) XtUnmanageChild(menu);
}

// The release of button 1 that ends the press of the port's window.
void send_release(Window window, const int32_t point[2], int root_x, int root_y) {
  XButtonEvent release{};
  release.type = ButtonRelease;
  release.display = xdisplay.display;
  release.window = window;
  release.root = xdisplay.root;
  release.time = last_event_time;
  release.x = point[1];
  release.y = point[0];
  release.x_root = root_x;
  release.y_root = root_y;
  release.state = 0;
  release.button = Button1;
  release.same_screen = True;
  XSendEvent(xdisplay.display, window, False, ButtonReleaseMask,
             reinterpret_cast<XEvent *>(&release));
  XFlush(xdisplay.display);
}

// A window closed while its popup ran takes its port along.
bool port_still_there(const Port *port, int owner_type) {
  return port->owner == nullptr || is_window_of_type(port->owner, owner_type);
}

}  // namespace

void popup_entry_activate(Widget, XtPointer entry_data, XtPointer) {
  const auto *entry = static_cast<PopupEntryData *>(entry_data);
  if (entry->result != nullptr) *entry->result = entry->index;
  popup_chosen = 1;
}

void popup_unmapped(Widget, XtPointer, XtPointer) { popup_running = 0; }

void popup_run(Widget menu, int32_t v, int32_t h) {
  popup_chosen = 0;
  popup_running = 1;
  popup_pending = 1;
  Port *port = current_port;
  const int owner_type = port != nullptr && port->owner != nullptr ? port->owner->window_type : 0;
  Window window = port != nullptr ? port->drawable : 0;
  int root_x = 0, root_y = 0;
  Window child;
  bool shown = window != 0 && xdisplay.display != nullptr &&
               XTranslateCoordinates(xdisplay.display, window, xdisplay.root, h, v, &root_x,
                                     &root_y, &child) &&
               post(menu, root_x, root_y);
  if (shown) dispatch_until_gone(menu);
  popup_running = 0;
  if (port != nullptr && !port_still_there(port, owner_type)) {
    port = nullptr;
    window = 0;
  }
  if (port != nullptr) dev_ops->set_port(port);
  int32_t point[2] = {v, h};
  // The press stays tracked: the release below ends it and carries the
  // outcome (the event loop's stop bits would end it at once, before the
  // window could learn where).
  if (!popup_chosen) {
    object_drag_active = 1;
    popup_pending = 0;
    point[0] = point[1] = NO_CHOICE_POINT;
  }
  // Without a tracked press no release will clear the flag.
  if (window == 0 || !(*track_state & TRACK_ACTIVE_BITS)) popup_pending = 0;
  if (window != 0) send_release(window, point, root_x, root_y);
}
