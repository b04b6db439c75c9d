// Scrolling the sheet tabs in 40-pixel steps, whether a tab is shown, and
// the navigation buttons' enabled states that follow from the scroll.
#include "sheetwin/entry_window.h"
#include "sheetwin/tabs.h"
#include "sheetwin/tabs_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"

// Moves the tab strip by changing tab_scroll and keeps the first and last visible tab in step with
// it. tabs_scroll_to picks a direction, repeats tabs_scroll_step until tab_is_shown agrees or a
// limit is met, then refreshes the navigation buttons. The scroll is 0 at the first tab and grows
// negative towards the last. A nonzero value in the flag below suppresses the drawing of
// intermediate steps.
int16_t tab_scroll_instant;

namespace {

// Steps drawn while scrolling to a far tab; the rest go undrawn.
constexpr int kDrawnSteps = 36;

// Steps that carry the strip over every tab: stepping stops there even
// when a tab can never be shown, so scrolling cannot run on.
int step_limit(const SheetLayout *l, int count) {
  // Needs at least one tab. An extent of 500 pixels gives 12 + 2 = 14 steps, or 560 pixels.
  const int32_t extent = l->tab_rects[count - 1][3] - l->tab_rects[0][1];
  return extent / TAB_SCROLL_STEP + 2;
}

}  // namespace

void tabs_scroll_step(WindowRecord *window, int direction, int no_redraw) {
  SheetLayout *l = tabs_layout_of(window);
  const int last = tabs_count(window) - 1;
  if (l == nullptr || last < 0) return;
  const int32_t *strip = l->tab_strip;
  if (direction == 0) {
    // Direction 0 moves the tabs right, uncovering earlier ones. Nothing clamps the scroll here;
    // tabs_scroll_to tests it before each step.
    l->tab_scroll += TAB_SCROLL_STEP;
    while (l->first_visible_tab > 0 && tabs_shifted_left(l, l->first_visible_tab) > strip[1])
      l->first_visible_tab--;
    while (l->last_visible_tab > 0 && tabs_shifted_left(l, l->last_visible_tab) > strip[3])
      l->last_visible_tab--;
  } else {
    // The tabs move left: the first index passes tabs that have left the strip, and the last
    // advances while its tab ends short of the strip's right edge.
    l->tab_scroll -= TAB_SCROLL_STEP;
    while (l->first_visible_tab < last && tabs_shifted_right(l, l->first_visible_tab) < strip[1])
      l->first_visible_tab++;
    while (l->last_visible_tab < last && tabs_shifted_right(l, l->last_visible_tab) < strip[3])
      l->last_visible_tab++;
  }
  if (!no_redraw) tabs_draw_all(window);
}

int tab_is_shown(WindowRecord *window, int position, int direction) {
  const SheetLayout *l = tabs_layout_of(window);
  if (l == nullptr || position < 0 || position >= tabs_count(window)) return 0;
  const int32_t left = tabs_shifted_left(l, position), right = tabs_shifted_right(l, position);
  const int32_t *strip = l->tab_strip;
  // Shown means wholly inside the strip, or so wide that it covers the strip.
  if ((left >= strip[1] && right <= strip[3]) || (left <= strip[1] && right >= strip[3])) return 1;
  if (direction == 1 && left < strip[1] && right - TAB_SCROLL_STEP < strip[1]) return 1;
  // A cut tab also counts when one more step would carry it out. With the strip ending at 495, a
  // tab from 480 to 530 would start at 520, so stepping stops.
  if (direction == 0 && right > strip[3] && left + TAB_SCROLL_STEP > strip[3]) return 1;
  return 0;
}

void tabs_scroll_to(WindowRecord *window, int position, int mode) {
  SheetLayout *l = tabs_layout_of(window);
  const int count = tabs_count(window);
  if (l == nullptr || position < 0 || position >= count) return;
  TabsPortScope port(window);
  const bool quiet = mode == 1 || tab_scroll_instant != 0;
  if (mode != 1) set_cursor_kind(CURSOR_BUSY_NOW);
  int direction = -1;
  // Tested first, so a tab that is both first and last visible scrolls forward. Tabs strictly
  // between the two keep -1 and need no step.
  if (position >= l->last_visible_tab)
    direction = 1;
  else if (position <= l->first_visible_tab)
    direction = 0;
  bool last_drawn = false;
  const int limit = step_limit(l, count);
  for (int steps = 0; direction >= 0 && steps < limit && !tab_is_shown(window, position, direction);
       steps++) {
    // Towards the first tab the scroll never passes 0.
    if (direction == 0 && l->tab_scroll >= 0) break;
    last_drawn = !quiet && steps < kDrawnSteps;
    tabs_scroll_step(window, direction, last_drawn ? 0 : 1);
    if (mode != 1) set_cursor_kind(CURSOR_BUSY);
  }
  // The final state is drawn once if the last step was not. A run of 50 steps draws 36, skips 14
  // and then draws here.
  if (mode == 0 && !last_drawn) tabs_draw_all(window);
  tabbar_update_nav_buttons(window, mode);
  if (mode != 1) set_cursor_kind(CURSOR_NORMAL);
}

void tabbar_update_nav_buttons(WindowRecord *window, int no_redraw) {
  SheetLayout *l = tabs_layout_of(window);
  const int count = tabs_count(window);
  if (l == nullptr || count <= 0 || !sheetwin_is_shown(window)) return;
  // All four are cleared first, so a button disabled by an earlier scroll position becomes usable
  // again.
  for (int16_t &disabled : l->nav_disabled) disabled = 0;
  if (l->tab_scroll == 0) l->nav_disabled[0] = l->nav_disabled[1] = 1;
  if (tabs_shifted_right(l, count - 1) < l->tab_strip[3])
    l->nav_disabled[2] = l->nav_disabled[3] = 1;
  if (no_redraw) return;
  // nav_pressed counts from 1, so 0 matches no button.
  for (int i = 0; i < 4; i++) tabbar_draw_nav_button(window, i, l->nav_pressed == i + 1);
}
