// The Motif scroll bars of document windows: making them, the user's
// actions on them, showing the ranges and values the records keep, and
// showing or hiding one.
#include "shell/window_scrollbars_motif.h"

#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include <initializer_list>

#include "graphics/device.h"
#include "shell/look_args.h"
#include "shell/window_manager.h"
#include "shell/window_manager_motif.h"
#include "shell/window_registry.h"

// Turns what the user does on a window's Motif bars into calls on the window's handler slots, and
// puts the ranges and values kept in the record back on the bars. Steps and pages go to scroll_key
// as codes, while jumps and drags go to scroll_to as positions. A drag spans two functions: the
// callback sets this flag and sends passing positions, and the button release clears it and sends
// the final one. The flag is shared by the bars of all windows.
bool scroll_drag_active;

namespace {

constexpr int kBarThickness = 16;

// Navigation codes, vertical then horizontal.
struct Codes {
  int reason, vertical, horizontal;
};
// Odd codes are vertical and even ones horizontal: a page forward on the horizontal bar sends 8,
// on the vertical bar 7.
constexpr Codes kNavigation[] = {{XmCR_DECREMENT, 1, 2},
                                 {XmCR_INCREMENT, 3, 4},
                                 {XmCR_PAGE_DECREMENT, 5, 6},
                                 {XmCR_PAGE_INCREMENT, 7, 8}};

bool horizontal_bar(const WindowRecord *window, Widget widget) {
  // Slot 0 holds the horizontal bar; a widget that is not in it is taken as the vertical one.
  return window->shell.scroll_bars[0] == widget;
}

void scroll_to(WindowRecord *window, bool horizontal, int final, int value) {
  if (window->handlers.scroll_to != nullptr)
    window->handlers.scroll_to(window, horizontal ? 1 : 0, final, value);
}

void navigate(WindowRecord *window, int code) {
  if (window->handlers.scroll_key != nullptr) window->handlers.scroll_key(window, code, 0);
}

}  // namespace

void win_show_scroll_bar_motif(WindowRecord *window, int vertical, int value, int slider,
                               int track) {
  auto *bar = static_cast<Widget>(window->shell.scroll_bars[vertical != 0 ? 1 : 0]);
  if (bar == nullptr) return;
  // A negative slider means that only the value changes. Otherwise all three go in one call,
  // because Motif checks the value against maximum less slider size. For a height of 426
  // compute_bar gives a track of 400 and a plain slider of 20, so the largest value is 380.
  if (slider < 0) {
    XtVaSetValues(bar, XmNvalue, value, nullptr);
  } else {
    XtVaSetValues(bar, XmNvalue, value, XmNsliderSize, slider, XmNmaximum, track, nullptr);
  }
}

// The caller must store the returned bar in its scroll_bars slot, since the callbacks tell the
// direction by that slot. The window is their client data, so it has to live as long as the bar
// reacts.
Widget win_create_scrollbar(WindowRecord *window, Widget parent, bool vertical) {
  Arg args[20 + LOOK_ARG_COUNT];
  int n = 0;
  XtSetArg(args[n], XmNvalue, 0), n++;
  XtSetArg(args[n], XmNminimum, 0), n++;
  XtSetArg(args[n], XmNincrement, 1), n++;
  XtSetArg(args[n], XmNorientation, vertical ? XmVERTICAL : XmHORIZONTAL), n++;
  XtSetArg(args[n], vertical ? XmNwidth : XmNheight, kBarThickness), n++;
  XtSetArg(args[n], XmNborderWidth, 2), n++;
  XtSetArg(args[n], XmNinitialResourcesPersistent, False), n++;
  n = add_look_args(args, n);
  Widget bar = XtCreateManagedWidget(vertical ? "verticalScrollbar" : "horizontalScrollbar",
                                     xmScrollBarWidgetClass, parent, args, n);
  for (const char *name : {XmNincrementCallback, XmNdecrementCallback, XmNpageIncrementCallback,
                           XmNpageDecrementCallback, XmNdragCallback, XmNvalueChangedCallback,
                           XmNtoTopCallback, XmNtoBottomCallback})
    XtAddCallback(bar, name, scrollbar_callback, window);
  XtAddEventHandler(bar, ButtonReleaseMask, False, scrollbar_release_handler, window);
  // The bar starts without a computed range; the flag makes the next win_update_scrollbars work it
  // out first.
  window->wm.scroll_flags |= vertical ? SCROLL_V_STALE : SCROLL_H_STALE;
  return bar;
}

void scrollbar_callback(Widget widget, XtPointer client, XtPointer call_data) {
  auto *window = static_cast<WindowRecord *>(client);
  auto *data = static_cast<XmScrollBarCallbackStruct *>(call_data);
  const bool horizontal = horizontal_bar(window, widget);
  for (const Codes &codes : kNavigation)
    if (data->reason == codes.reason)
      return navigate(window, horizontal ? codes.horizontal : codes.vertical);
  switch (data->reason) {
    case XmCR_TO_TOP:
      scroll_to(window, horizontal, 1, 0);
      break;
    case XmCR_TO_BOTTOM:
      scroll_to(window, horizontal, 1,
                horizontal ? window->wm.hscroll_max : window->wm.vscroll_max);
      break;
    case XmCR_DRAG:
      scroll_drag_active = true;
      scroll_to(window, horizontal, 0, data->value);
      break;
    // The value-changed report ends here without effect, as the release handler finishes a drag.
    default:
      break;
  }
}

void scrollbar_release_handler(Widget widget, XtPointer client, XEvent *, Boolean *) {
  // Releases after a click on an arrow or the track come here too; without a drag there is nothing
  // to finish.
  if (!scroll_drag_active) return;
  auto *window = static_cast<WindowRecord *>(client);
  scroll_drag_active = false;
  const bool horizontal = horizontal_bar(window, widget);
  // The final position is the value kept in the record, not one read from the widget.
  scroll_to(window, horizontal, 1,
            horizontal ? window->wm.hscroll_value : window->wm.vscroll_value);
}

void win_set_scrollbar_visible(WindowRecord *window, int which, int visible) {
  auto *bar = static_cast<Widget>(window->shell.scroll_bars[which == 0 ? 0 : 1]);
  if (bar == nullptr) return;
  auto *shell = static_cast<Widget>(win_shell_widget(window));
  int min_width = 0, min_height = 0;
  const int width = window->shell.width, height = window->shell.height;
  if (shell != nullptr) {
    XtVaGetValues(shell, XmNminHeight, &min_height, XmNminWidth, &min_width, nullptr);
    // The present size serves as the minimum while the bar comes or goes, so the shell cannot
    // shrink under the change; the earlier minimum is put back below.
    XtVaSetValues(shell, XmNminHeight, height, XmNminWidth, width, nullptr);
  }
  const uint16_t bit = which == 0 ? WIN_NO_HSCROLL : WIN_NO_VSCROLL;
  if (visible != 0) {
    window->flags &= static_cast<uint16_t>(~bit);
    XtManageChild(bar);
  } else {
    window->flags |= bit;
    XtUnmanageChild(bar);
  }
  if (shell != nullptr)
    XtVaSetValues(shell, XmNminHeight, min_height, XmNminWidth, min_width, nullptr);
  // The size taken before the change is applied again, height first, so that the contents are laid
  // out for the area with or without the bar.
  if (window->handlers.resize != nullptr) {
    window->handlers.resize(window, height, width);
  } else {
    win_set_size_px(window, height, width);
  }
  if (dev_ops != nullptr && dev_ops->open_port != nullptr && window->port.drawable != 0)
    dev_ops->open_port(&window->port);
}
