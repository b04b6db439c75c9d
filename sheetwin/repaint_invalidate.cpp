// Invalidating parts of worksheet windows (their update regions) and the
// cells that titles and chart objects cover.
#include <initializer_list>

#include "foundation/precondition.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "sheet/cell_storage.h"
#include "sheet/chart_hooks.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/range_walk.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/repaint.h"
#include "sheetwin/repaint_impl.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

constexpr uint16_t kLinesAndCells = 7;
// The repaint options of a selected range.
constexpr uint16_t SELECTION_REPAINT_OPTIONS = 6;

// Parts of sheetwin_invalidate_areas' mask besides the whole window.
enum : int {
  AREA_EDIT_TEXT = 2,
  AREA_DIRECTION_PAD = 4,
  AREA_PANE_ALL = 8,
  AREA_PANE_SCROLLING = 0x10,
  AREA_FROZEN_PANES = 0x20,
  AREA_TAB_BAR = 0x40,
};

// An empty part has all four edges at -2, or ends before it starts.
bool part_empty(const int32_t rect[4]) {
  // Edges run top, left, bottom, right and both ends count, so 5, 5, 5, 5 is one pixel and not
  // empty, while 5, 5, 4, 9 is empty because its bottom lies above its top. The all -2 mark needs
  // a test of its own, since equal edges pass the other two.
  return (rect[0] == -2 && rect[1] == -2 && rect[2] == -2 && rect[3] == -2) || rect[2] < rect[0] ||
         rect[3] < rect[1];
}

void invalidate(const int32_t rect[4]) {
  if (part_empty(rect)) return;
  repaint_invalidate_rect(rect[0], rect[1], rect[2], rect[3]);
}

void invalidate_parts(WindowRecord *window, int mask) {
  // The whole-window bit overrides the rest, as the port rectangle is added once and the other
  // bits are not looked at. Past this point the window must have a worksheet tail, which both
  // callers check beforehand.
  if ((mask & SHEETWIN_AREA_ALL) != 0) {
    repaint_invalidate_port(window);
    return;
  }
  const SheetLayout &layout = sheetwin_tail(window)->layout;
  if ((mask & AREA_EDIT_TEXT) != 0) invalidate(layout.edit_text);
  if ((mask & AREA_TAB_BAR) != 0) invalidate(layout.tab_bar);
  if ((mask & AREA_DIRECTION_PAD) != 0) invalidate(layout.direction_pad);
  if ((mask & AREA_PANE_ALL) != 0) invalidate(layout.panes[PANE_ALL].pixels);
  if ((mask & AREA_PANE_SCROLLING) != 0) invalidate(layout.panes[PANE_SCROLLING].pixels);
  if ((mask & AREA_FROZEN_PANES) != 0) {
    for (int pane : {PANE_CORNER, PANE_LEFT, PANE_TOP}) invalidate(layout.panes[pane].pixels);
  }
}

// Runs `part` with the window as the current port, the previous port made
// current again afterwards.
template <typename Part>
void with_port(WindowRecord *window, Part part) {
  // What is saved is a Port and not a window, so it goes back through the device table directly
  // instead of through device_set_port. Parts may therefore use port pixels of their own window
  // without disturbing the caller's drawing.
  Port *saved = current_port;
  device_set_port(window);
  part();
  if (dev_ops != nullptr && dev_ops->set_port != nullptr) dev_ops->set_port(saved);
}

// The chart reference test: whether the reference meets the filter range.
bool object_range_filter(const int16_t reference[4], const void *context) {
  // The context is the filter range that invalidate_chart_objects built, with its four edges in
  // the same order as the reference's.
  const SheetBounds ref{reference[0], reference[1], reference[2], reference[3]};
  return range_overlaps(static_cast<const SheetBounds *>(context), &ref);
}

}  // namespace

void sheetwin_invalidate_areas(WorksheetDocument *document, int mask) {
  // Only this function drops the request while screen updating is off; the two single-window
  // functions below invalidate regardless.
  if (screen_updating[0] == 0) return;
  for (WindowRecord *window = win_next(nullptr); window != nullptr; window = win_next(window)) {
    if (sheetwin_tail(window) == nullptr || sheetwin_document(window) != document) continue;
    with_port(window, [&] { invalidate_parts(window, mask); });
  }
}

void sheetwin_invalidate_area(WindowRecord *window) {
  if (sheetwin_tail(window) == nullptr) return;
  with_port(window, [&] { invalidate_parts(window, AREA_PANE_ALL); });
}

void sheetwin_invalidate_window(WindowRecord *window) {
  PRECONDITION(window != nullptr);
  with_port(window, [&] { repaint_invalidate_port(window); });
}

void sheetwin_invalidate_titles(WorksheetDocument *document) {
  WindowRecord *window = current_sheet_window;
  const WorksheetWindowTail *tail = window != nullptr ? sheetwin_tail(window) : nullptr;
  // Without a current worksheet window the sheet is -1 and both bands shrink to the heading and
  // index 0.
  const int sheet = tail != nullptr ? tail->shown_sheet : -1;
  const int row = tail != nullptr ? tail->layout.rows.scroll_index : 0;
  const int column = tail != nullptr ? tail->layout.columns.scroll_index : 0;
  // The two bands form an L. With scroll indices of row 10 and column 3, this call covers rows -1
  // to 10 across every column, and the next covers columns -1 to 3 from row 0 down, because the
  // heading row -1 is already in the first.
  sheet_invalidate_range(document, sheet, -1, row, -1, SHEET_LAST_COLUMN, 0, kLinesAndCells);
  sheet_invalidate_range(document, sheet, 0, SHEET_LAST_ROW, -1, column, 0, kLinesAndCells);
}

void invalidate_chart_objects(DrawObject *list, const int16_t *filter, const int16_t *replacement,
                              WorksheetDocument *document) {
  const SheetBounds filter_range =
      filter != nullptr ? SheetBounds{filter[0], filter[1], filter[2], filter[3]} : SheetBounds{};
  for (DrawObject *object = list; object != nullptr; object = object->next) {
    const int16_t anchor[4] = {object->first_row, object->last_row, object->first_column,
                               object->last_column};
    if (object->type == OBJECT_GROUP) {
      // A group's data is the head of its member list. Members are filtered one by one but take
      // the group's anchor: a chart in rows 3 to 5 of a group in rows 2 to 9 asks for rows 2 to 9.
      // In nested groups the outermost anchor, or the caller's replacement, wins.
      invalidate_chart_objects(static_cast<DrawObject *>(object->data), filter,
                               replacement != nullptr ? replacement : anchor, document);
      continue;
    }
    if (object->type != OBJECT_CHART) continue;
    if (filter != nullptr && !chart_hooks.any_reference(static_cast<const VtChart *>(object->data),
                                                        object_range_filter, &filter_range))
      continue;
    // The counter rises once for each chart that passes the filter, whether or not the screen is
    // being updated.
    document->change_counter++;
    const int16_t *rect = replacement != nullptr ? replacement : anchor;
    sheet_invalidate_range(document, SHEET_CURRENT, rect[0], rect[1], rect[2], rect[3], 0,
                           kLinesAndCells);
  }
}

void repaint_invalidate_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  // Without an update-region table the request is dropped silently.
  if (update_ops != nullptr && update_ops->invalidate != nullptr)
    update_ops->invalidate(top, left, bottom, right);
}

void repaint_invalidate_port(WindowRecord *window) {
  const Rect &view = win_port(window)->view;
  repaint_invalidate_rect(view.top, view.left, view.bottom, view.right);
}

void sheetwin_invalidate_selection_range(WorksheetDocument *document, int first_row, int last_row,
                                         int first_column, int last_column) {
  if (screen_updating[0] == 0 || screen_updating[1] == 0) return;
  if (current_sheet_window != nullptr && sheetwin_has_saved_selection(current_sheet_window)) return;
  // Index -1 stands for the heading, so a full span takes its heading along: rows 0 to
  // SHEET_LAST_ROW become -1 to SHEET_LAST_ROW, while rows 0 to 100 stay as they are.
  if (first_row == 0 && last_row == SHEET_LAST_ROW) first_row = -1;
  if (first_column == 0 && last_column == SHEET_LAST_COLUMN) first_column = -1;
  sheet_invalidate_range(document, SHEET_CURRENT, first_row, last_row, first_column, last_column, 0,
                         SELECTION_REPAINT_OPTIONS);
}
