// Laying the sheet tabs out in the tab strip, finding the tab under a
// point, and selecting or finding a sheet by its tab position.
#include <algorithm>
#include <cstring>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "sheet/sheets.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tabs.h"
#include "sheetwin/tabs_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/ui_dialog_font.h"
#include "shell/window_registry.h"

namespace {

// Measures each sheet's name and turns the widths into a row of tab rectangles kept in the
// window's layout, which hit testing and scrolling then read. The rectangles are unscrolled;
// tab_scroll is added only when a tab is compared with the strip or a point. A layout pass must
// therefore come before tab_at_point can find anything. The minimum below serves both a single tab
// and the whole strip.
constexpr int32_t kMinimumWidth = 30;

int32_t name_width(const WorksheetDocument *document, int position) {
  const LenString *name = sheet_name_at(document, position);
  if (name == nullptr || name[0] == 0 || dev_ops == nullptr || dev_ops->text_width == nullptr)
    return 0;
  return dev_ops->text_width(name);
}

}  // namespace

// Returns 0 without touching the existing layout when there is no document or the allocation
// fails. The new array replaces the old one only once it is filled.
int sheetwin_layout_tabs(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  WorksheetDocument *document = tail != nullptr ? win_document(window) : nullptr;
  if (document == nullptr) return 0;
  SheetLayout &l = tail->layout;
  const int count = doc_sheet_count(document);
  // At least one zeroed rectangle is allocated, because rects[0] is read after the loop even for a
  // count of 0.
  auto *rects = static_cast<int32_t(*)[4]>(mem_alloc_zero(sizeof(int32_t[4]) * std::max(count, 1)));
  if (rects == nullptr) return 0;
  // Must precede name_width, which measures in whatever font is current.
  ui_select_dialog_font();
  const int32_t first_left = l.nav_buttons[3][3] + 5;
  // With the last navigation button ending at 100 and the first status box starting at 500, tabs
  // start at 105 and the strip is 390 wide, ending at 495.
  const int32_t width = std::max(l.status_boxes[0][1] - (l.nav_buttons[3][3] + 10), kMinimumWidth);
  if (l.tab_scroll == 0 || l.first_visible_tab >= count || l.last_visible_tab >= count) {
    l.tab_scroll = 0;
    l.first_visible_tab = l.last_visible_tab = 0;
  }
  int32_t x = first_left;
  for (int i = 0; i < count; i++) {
    // A name 50 pixels wide gives a tab of 60; an empty name falls back to 30.
    const int32_t w = std::max(name_width(document, i) + 10, kMinimumWidth);
    int32_t *r = rects[i];
    r[0] = l.tab_bar[0] + 3;
    r[1] = x;
    r[2] = l.tab_bar[2];
    r[3] = x + w;
    x = r[3] + 1;
    if (x + l.tab_scroll < rects[0][3] + width) l.last_visible_tab = static_cast<int16_t>(i);
  }
  l.tab_strip[0] = rects[0][0];
  l.tab_strip[1] = first_left;
  l.tab_strip[2] = rects[0][2];
  l.tab_strip[3] = first_left + width;
  mem_free_and_null(&l.tab_rects);
  l.tab_rects = rects;
  l.tab_count = static_cast<int16_t>(count);
  // Needs the rectangles and count stored first, since tabs_layout_of accepts only a layout that
  // matches the document's sheets. Mode 1 scrolls without drawing.
  tabs_scroll_to(window, tabs_window_position(window), 1);
  return 1;
}

int tab_at_point(WindowRecord *window, int vertical, int horizontal) {
  const SheetLayout *l = tabs_layout_of(window);
  if (l == nullptr || !tabs_strictly_inside(l->tab_strip, vertical, horizontal)) return -1;
  const int count = tabs_count(window);
  for (int i = l->first_visible_tab; i <= l->last_visible_tab && i < count; i++) {
    const int32_t *r = l->tab_rects[i];
    // Both edges belong to the tab. Neighbours start one pixel after each other's right edge, so
    // no pixel matches two tabs.
    if (vertical >= r[0] && vertical <= r[2] && horizontal >= tabs_shifted_left(l, i) &&
        horizontal <= tabs_shifted_right(l, i))
      return i;
  }
  return -1;
}

int sheetwin_select_sheet(WindowRecord *window, int position) {
  if (position < 0 || position >= tabs_count(window)) return 0;
  tabs_scroll_to(window, position, 1);
  // Switching is skipped for the sheet already in front, yet the result is still 1.
  if (position != tabs_window_position(window)) sheetwin_switch_sheet(window, position, 1);
  return 1;
}

int sheet_position_by_name(WindowRecord *window, const LenString *name) {
  const WorksheetDocument *document = window != nullptr ? win_document(window) : nullptr;
  if (document == nullptr || name == nullptr) return -1;
  const int sheet = sheet_find_by_name(document, name);
  return sheet >= 0 ? sheet_position(document, sheet) : -1;
}
