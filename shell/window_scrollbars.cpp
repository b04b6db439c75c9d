#include "shell/window_scrollbars.h"

#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include <initializer_list>

#include "graphics/device.h"
#include "shell/look_args.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

bool scroll_drag_active;

namespace {

// The track is the extent less both arrows and borders; the slider is
// never shorter than a grip.
constexpr int kTrackInset = 26, kLeastSlider = 10, kPlainSlider = 20, kBarThickness = 16;
constexpr int kKinds = 16;
ScrollFraction fraction_rules[kKinds];

// Navigation codes, vertical then horizontal.
struct Codes {
  int reason, vertical, horizontal;
};
constexpr Codes kNavigation[] = {{XmCR_DECREMENT, 1, 2},
                                 {XmCR_INCREMENT, 3, 4},
                                 {XmCR_PAGE_DECREMENT, 5, 6},
                                 {XmCR_PAGE_INCREMENT, 7, 8}};

bool horizontal_bar(const WindowRecord *window, Widget widget) {
  return window->shell.scroll_bars[0] == widget;
}

void scroll_to(WindowRecord *window, bool horizontal, int final, int value) {
  if (window->handlers.scroll_to != nullptr)
    window->handlers.scroll_to(window, horizontal ? 1 : 0, final, value);
}

void navigate(WindowRecord *window, int code) {
  if (window->handlers.scroll_key != nullptr) window->handlers.scroll_key(window, code, 0);
}

// One bar's range from its extent and visible fraction.
void compute_bar(WindowRecord *window, bool vertical, int extent, int32_t *max, int32_t *value) {
  auto *bar = static_cast<Widget>(window->shell.scroll_bars[vertical ? 1 : 0]);
  if (bar == nullptr) return;
  ScrollFraction rule =
      window->kind >= 0 && window->kind < kKinds ? fraction_rules[window->kind] : nullptr;
  const int track = extent - kTrackInset;
  int slider = kPlainSlider;
  if (rule != nullptr) {
    bool leave = false;
    double f = rule(window, vertical, &leave);
    if (leave) return;
    f = f < 0 ? 0 : f > 1 ? 1 : f;
    slider = static_cast<int>(track * f);
    if (slider < kLeastSlider) slider = kLeastSlider;
  }
  // Scrolled to the end stays at the end; anywhere else starts again.
  const int at_end = *max != 0 ? *value / *max : 0;
  *max = track - slider;
  *value = at_end * *max;
  if (vertical || rule == nullptr) {
    XtVaSetValues(bar, XmNvalue, *value, XmNsliderSize, slider, XmNmaximum, track, nullptr);
  } else {
    XtVaSetValues(bar, XmNsliderSize, slider, XmNmaximum, track, XmNvalue, *value, nullptr);
  }
  window->wm.scroll_flags &= static_cast<uint16_t>(~(vertical ? SCROLL_V_STALE : SCROLL_H_STALE));
}

// Sets one bar's value, lowered to its maximum (and one below it for the
// main windows, whose last position shows the end).
void set_value(WindowRecord *window, bool vertical, int value) {
  auto *bar = static_cast<Widget>(window->shell.scroll_bars[vertical ? 1 : 0]);
  int32_t &max = vertical ? window->wm.vscroll_max : window->wm.hscroll_max;
  if (value > max) value = max;
  if (window->window_type == WINDOW_TYPE_MAIN && value == max && value > 0) value--;
  if (value < 0) value = 0;
  if (bar != nullptr) XtVaSetValues(bar, XmNvalue, value, nullptr);
  (vertical ? window->wm.vscroll_value : window->wm.hscroll_value) = value;
}

}  // namespace

void win_set_scroll_fraction(int kind, ScrollFraction rule) {
  if (kind >= 0 && kind < kKinds) fraction_rules[kind] = rule;
}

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
    default:
      break;
  }
}

void scrollbar_release_handler(Widget widget, XtPointer client, XEvent *, Boolean *) {
  if (!scroll_drag_active) return;
  auto *window = static_cast<WindowRecord *>(client);
  scroll_drag_active = false;
  const bool horizontal = horizontal_bar(window, widget);
  scroll_to(window, horizontal, 1,
            horizontal ? window->wm.hscroll_value : window->wm.vscroll_value);
}

void win_compute_scroll_ranges(WindowRecord *window) {
  WindowStatePart &wm = window->wm;
  compute_bar(window, true, window->port.height, &wm.vscroll_max, &wm.vscroll_value);
  compute_bar(window, false, window->port.width, &wm.hscroll_max, &wm.hscroll_value);
}

void win_update_scrollbars(WindowRecord *window, int v, int h) {
  if ((window->wm.scroll_flags & (SCROLL_V_STALE | SCROLL_H_STALE)) != 0)
    win_compute_scroll_ranges(window);
  if ((window->flags & WIN_HIDDEN) != 0) return;
  if (window->kind == WINDOW_KIND_HELP) {
    if (window->wm.vscroll_max == 0) win_compute_scroll_ranges(window);
    if (v > window->wm.vscroll_max) v = window->wm.vscroll_max;
    if (auto *bar = static_cast<Widget>(window->shell.scroll_bars[1]))
      XtVaSetValues(bar, XmNvalue, v, nullptr);
    window->wm.vscroll_value = v;
    return;
  }
  if (window->wm.vscroll_max == 0 || window->wm.hscroll_max == 0) win_compute_scroll_ranges(window);
  set_value(window, true, v);
  set_value(window, false, h);
}

void win_set_scrollbar_visible(WindowRecord *window, int which, int visible) {
  auto *bar = static_cast<Widget>(window->shell.scroll_bars[which == 0 ? 0 : 1]);
  if (bar == nullptr) return;
  auto *shell = static_cast<Widget>(win_shell_widget(window));
  int min_width = 0, min_height = 0;
  const int width = window->shell.width, height = window->shell.height;
  if (shell != nullptr) {
    XtVaGetValues(shell, XmNminHeight, &min_height, XmNminWidth, &min_width, nullptr);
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
  if (window->handlers.resize != nullptr) {
    window->handlers.resize(window, height, width);
  } else {
    win_set_size_px(window, height, width);
  }
  if (dev_ops != nullptr && dev_ops->open_port != nullptr && window->port.drawable != 0)
    dev_ops->open_port(&window->port);
}
