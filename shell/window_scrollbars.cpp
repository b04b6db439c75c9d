// The scroll bars' ranges, sliders and values as the window records keep
// them; the toolkit's bars show them through its hooks.
#include "shell/window_scrollbars.h"

#include "foundation/precondition.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

namespace {

// The track is the extent less both arrows and borders; the slider is
// never shorter than a grip.
constexpr int kTrackInset = 26, kLeastSlider = 10, kPlainSlider = 20;
constexpr int kKinds = 16;
ScrollFraction fraction_rules[kKinds];

// One bar's range from its extent and visible fraction.
void compute_bar(WindowRecord *window, bool vertical, int extent, int32_t *max, int32_t *value) {
  if (window->shell.scroll_bars[vertical ? 1 : 0] == nullptr) return;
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
  window_toolkit_hooks.show_scroll_bar(window, vertical, *value, slider, track);
  window->wm.scroll_flags &= static_cast<uint16_t>(~(vertical ? SCROLL_V_STALE : SCROLL_H_STALE));
}

// Sets one bar's value, lowered to its maximum (and one below it for the
// main windows, whose last position shows the end).
void set_value(WindowRecord *window, bool vertical, int value) {
  int32_t &max = vertical ? window->wm.vscroll_max : window->wm.hscroll_max;
  if (value > max) value = max;
  if (window->window_type == WINDOW_TYPE_MAIN && value == max && value > 0) value--;
  if (value < 0) value = 0;
  window_toolkit_hooks.show_scroll_bar(window, vertical, value, -1, 0);
  (vertical ? window->wm.vscroll_value : window->wm.hscroll_value) = value;
}

}  // namespace

void win_set_scroll_fraction(int kind, ScrollFraction rule) {
  PRECONDITION(kind >= 0 && kind < kKinds);
  fraction_rules[kind] = rule;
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
    window_toolkit_hooks.show_scroll_bar(window, 1, v, -1, 0);
    window->wm.vscroll_value = v;
    return;
  }
  if (window->wm.vscroll_max == 0 || window->wm.hscroll_max == 0) win_compute_scroll_ranges(window);
  set_value(window, true, v);
  set_value(window, false, h);
}
