// The structure and focus half of the window event dispatcher: the window
// manager's moves and resizes, and the delayed focus grab.
#include "graphics/xdisplay.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/event_window_impl.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

int focus_delay_ms = 0;
bool explicit_focus = true;
bool pc_window_manager = false;

namespace {

XtIntervalId focus_timer_id;
WindowRecord *focus_timer_window;

void store_size(WindowRecord *window, int32_t width, int32_t height) {
  WindowShellPart &shell = window->shell;
  if ((width == shell.width && height == shell.height) || (shell.geometry_guard & GUARD_RESIZING))
    return;
  shell.geometry_guard |= GUARD_RESIZING;
  shell.width = width;
  shell.height = height;
  if (window->handlers.resize != nullptr) window->handlers.resize(window, height, width);
  shell.geometry_guard &= static_cast<uint16_t>(~GUARD_RESIZING);
}

void store_position(WindowRecord *window, int32_t x, int32_t y) {
  WindowShellPart &shell = window->shell;
  if ((x == shell.x && y == shell.y) || (shell.geometry_guard & GUARD_MOVING)) return;
  shell.geometry_guard |= GUARD_MOVING;
  shell.x = x;
  shell.y = y;
  // Positions given to the window are those of its content within the
  // desktop: the manager's decorations and the desktop's origin come off.
  int32_t v = y - decoration_height, h = x - decoration_width;
  int type = window->window_type;
  if (type == WINDOW_TYPE_MAIN || type == WINDOW_TYPE_MODELESS || type == WINDOW_TYPE_PALETTE) {
    v -= desktop_rect[0];
    h -= desktop_rect[1];
  }
  if (window->handlers.move != nullptr) window->handlers.move(window, v, h);
  shell.geometry_guard &= static_cast<uint16_t>(~GUARD_MOVING);
}

struct QueuedScan {
  int type;
  Window window;  // None: any window
  bool found;
};

// Looks for a queued event of one type; never matches, so nothing leaves
// the queue.
Bool scan_type(Display *, XEvent *event, XPointer arg) {
  auto *scan = reinterpret_cast<QueuedScan *>(arg);
  if (event->type == scan->type && (scan->window == None || event->xany.window == scan->window))
    scan->found = true;
  return False;
}

bool queued(Display *display, int type, Window window) {
  QueuedScan scan = {type, window, false};
  XEvent event;
  XCheckIfEvent(display, &event, scan_type, reinterpret_cast<XPointer>(&scan));
  return scan.found;
}

// Whether the keyboard focus is inside the window's shell. The focus can
// move on before the timer fired, its FocusOut still unread: a window
// brought forward then would come over the one that took the focus.
bool holds_focus(const WindowRecord *window) {
  auto *shell = static_cast<Widget>(win_shell_widget(window));
  if (shell == nullptr || !XtIsRealized(shell)) return false;
  Display *display = XtDisplay(shell);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  Widget widget =
      focus != None && focus != PointerRoot ? XtWindowToWidget(display, focus) : nullptr;
  while (widget != nullptr && !XtIsShell(widget)) widget = XtParent(widget);
  return widget == shell;
}

void focus_timer_fired(XtPointer, XtIntervalId *) {
  WindowRecord *window = focus_timer_window;
  focus_timer_id = 0;
  focus_timer_window = nullptr;
  if (window == nullptr || !is_window_of_type(window, -1) || !holds_focus(window)) return;
  focus_take(window);
  raise_on_input(window);
}

void focus_in(WindowRecord *window, XFocusChangeEvent *event) {
  if (focus_timer_window != window) focus_timer_cancel_for(focus_timer_window);
  if (window->window_type == WINDOW_TYPE_DOC_DIALOG) {
    WindowRecord *main = win_find_by_type(WINDOW_TYPE_MAIN);
    if (!explicit_focus || main == nullptr || main->shell.widget == nullptr) return;
    if (queued(event->display, FocusIn, None)) return;
    auto *widget = static_cast<Widget>(main->shell.widget);
    if (XtIsRealized(widget))
      XSetInputFocus(event->display, XtWindow(widget), RevertToParent, CurrentTime);
    return;
  }
  if (modal_window != nullptr || input_block_word != 0 || app_context == nullptr) return;
  focus_timer_cancel_for(focus_timer_window);
  focus_timer_window = window;
  focus_timer_id = XtAppAddTimeOut(app_context, static_cast<unsigned long>(focus_delay_ms),
                                   focus_timer_fired, nullptr);
}

}  // namespace

void configure_event(WindowRecord *window, XConfigureEvent *event) {
  if (event->above != None) return;
  if (window->window_type == WINDOW_TYPE_DOC_DIALOG && window->shell.configured == 0) return;
  int x = event->x, y = event->y;
  if (!event->send_event) {
    Window child;
    auto *widget = static_cast<Widget>(window->shell.widget);
    if (XtIsRealized(widget))
      XTranslateCoordinates(event->display, XtWindow(widget), DefaultRootWindow(event->display),
                            event->x, event->y, &x, &y, &child);
  }
  window_prepare(window);
  // A window manager's own (sent) event is told the position; its size can
  // be one the manager knew before the last resize, which the server's
  // event that every resize brings has already given.
  if (!event->send_event) store_size(window, event->width, event->height);
  store_position(window, x, y);
}

void focus_event(WindowRecord *window, XFocusChangeEvent *event) {
  if (event->type == FocusIn)
    focus_in(window, event);
  else
    focus_timer_cancel_for(focus_timer_window);
}

WindowRecord *focus_timer_cancel_for(WindowRecord *window) {
  WindowRecord *owner = focus_timer_window;
  if (focus_timer_id != 0 && window != nullptr && window == owner) {
    XtRemoveTimeOut(focus_timer_id);
    focus_timer_id = 0;
    focus_timer_window = nullptr;
  }
  return owner;
}

void focus_take(WindowRecord *window) {
  if (modal_window != nullptr && modal_window != window) return;
  if (menu_bar_widget == nullptr || !XtIsRealized(menu_bar_widget)) return;
  Display *display = XtDisplay(menu_bar_widget);
  XRaiseWindow(display, XtWindow(XtParent(menu_bar_widget)));
  auto *widget = static_cast<Widget>(window->shell.widget);
  if (!pc_window_manager || widget == nullptr || !XtIsRealized(widget)) return;
  if (queued(display, FocusOut, XtWindow(widget))) return;
  XSetInputFocus(display, XtWindow(widget), RevertToParent, CurrentTime);
}
