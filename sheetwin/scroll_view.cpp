// Scrolling the view of a worksheet window: the scroll codes, and the
// scroll that keeps the pixels still shown by copying them and repaints
// only the rows and columns that came into view.
#include <algorithm>

#include "foundation/memory.h"
#include "graphics/port.h"
#include "graphics/port_scroll.h"
#include "graphics/track_state.h"
#include "script/script_events.h"
#include "sheet/document.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/paint.h"
#include "sheetwin/repaint.h"
#include "sheetwin/selection.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

constexpr int SCROLLED_EVENT = 26;

// The scrolling entries of an axis as they were before a layout.
struct KeptAxis {
  AxisEntry *entries;  // owned
  int count;
  int scroll;
};

// The caller has already changed the scroll index: the old one is the
// index of the first scrolling entry still laid out.
KeptAxis keep_axis(const SheetAxis &axis) {
  KeptAxis kept{nullptr, 0, axis.scroll_index};
  const int count = axis.count - axis.title_count;
  if (count <= 0) return kept;
  kept.scroll = axis.entries[axis.title_count].index;
  kept.entries = static_cast<AxisEntry *>(mem_alloc_raw(sizeof(AxisEntry) * count));
  if (kept.entries == nullptr) return kept;
  std::copy(axis.entries + axis.title_count, axis.entries + axis.count, kept.entries);
  kept.count = count;
  return kept;
}

// The pixels of the frozen part of an axis: {first, last}; last < first
// when there are no title entries.
void frozen_pixels(const SheetAxis &axis, int32_t out[2]) {
  out[0] = axis.entries[0].first_pixel;
  out[1] = axis.title_count > 0 ? axis.entries[axis.title_count - 1].last_pixel : out[0] - 1;
}

// The visible indexes of a scrolled axis: first to last built.
void invalidate_all_shown(WindowRecord *window, const SheetAxis &axis, bool rows) {
  const int sheet = sheetwin_tail(window)->shown_sheet;
  if (rows)
    sheet_invalidate_range(win_document(window), sheet, axis.scroll_index, axis.last_built, -1,
                           0x7fff, 0, PAINT_ALL);
  else
    sheet_invalidate_range(win_document(window), sheet, -1, 0x7fff, axis.scroll_index,
                           axis.last_built, 0, PAINT_ALL);
}

void invalidate_new(WindowRecord *window, const AxisCopySpan &span, bool rows) {
  if (span.first_new > span.last_new) return;
  const int sheet = sheetwin_tail(window)->shown_sheet;
  if (rows)
    sheet_invalidate_range(win_document(window), sheet, span.first_new, span.last_new, -1, 0x7fff,
                           0, PAINT_ALL);
  else
    sheet_invalidate_range(win_document(window), sheet, -1, 0x7fff, span.first_new, span.last_new,
                           0, PAINT_ALL);
}

// Copies the pixels that stay: a band across the whole other axis when one
// axis moved; the common part of the panes, then the title bands, when
// both did.
void copy_pixels(WindowRecord *window, const AxisCopySpan *rows, const AxisCopySpan *columns) {
  const SheetLayout &layout = sheetwin_tail(window)->layout;
  const Rect &view = window->port.view;
  if (rows != nullptr && columns == nullptr) {
    const int32_t left = layout.columns.entries[0].first_pixel;
    port_scroll_rect(rows->from, left, rows->from + rows->size - 1, view.right, rows->to, left,
                     rows->to + rows->size - 1, view.right);
    return;
  }
  if (rows == nullptr) {
    const int32_t top = layout.rows.entries[0].first_pixel;
    port_scroll_rect(top, columns->from, view.bottom, columns->from + columns->size - 1, top,
                     columns->to, view.bottom, columns->to + columns->size - 1);
    return;
  }
  port_scroll_rect(rows->from, columns->from, rows->from + rows->size - 1,
                   columns->from + columns->size - 1, rows->to, columns->to,
                   rows->to + rows->size - 1, columns->to + columns->size - 1);
  int32_t title_rows[2], title_columns[2];
  frozen_pixels(layout.rows, title_rows);
  frozen_pixels(layout.columns, title_columns);
  if (title_rows[1] >= title_rows[0])
    port_scroll_rect(title_rows[0], columns->from, title_rows[1], columns->from + columns->size - 1,
                     title_rows[0], columns->to, title_rows[1], columns->to + columns->size - 1);
  if (title_columns[1] >= title_columns[0])
    port_scroll_rect(rows->from, title_columns[0], rows->from + rows->size - 1, title_columns[1],
                     rows->to, title_columns[0], rows->to + rows->size - 1, title_columns[1]);
}

// After the view changed: what stays is copied, what came is repainted.
void show_scrolled(WindowRecord *window, const KeptAxis *old_rows, const KeptAxis *old_columns) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  SheetLayout &layout = tail->layout;
  const bool rows_moved = old_rows != nullptr && old_rows->scroll != layout.rows.scroll_index;
  const bool columns_moved =
      old_columns != nullptr && old_columns->scroll != layout.columns.scroll_index;
  if (!rows_moved && !columns_moved) return;
  AxisCopySpan row_span{}, column_span{};
  bool copyable = true;
  if (rows_moved)
    copyable = axis_copy_span(&layout.rows, old_rows->entries, old_rows->count, old_rows->scroll,
                              &row_span) != 0;
  if (columns_moved && copyable)
    copyable = axis_copy_span(&layout.columns, old_columns->entries, old_columns->count,
                              old_columns->scroll, &column_span) != 0;
  if (rows_moved) tail->sel.rows_scrolled = 1;
  if (columns_moved) tail->sel.columns_scrolled = 1;
  if (!copyable) {
    if (rows_moved) invalidate_all_shown(window, layout.rows, true);
    if (columns_moved) invalidate_all_shown(window, layout.columns, false);
    return;
  }
  device_set_port(window);
  pointer_box_show(window, 0);
  copy_pixels(window, rows_moved ? &row_span : nullptr, columns_moved ? &column_span : nullptr);
  if (rows_moved) invalidate_new(window, row_span, true);
  if (columns_moved) invalidate_new(window, column_span, false);
}

bool dragging() { return track_state != nullptr && (*track_state & TRACK_ACTIVE_BITS) != 0; }

// The last old entry that was wholly inside the axis.
int last_visible(const SheetAxis *axis, const AxisEntry *old, int old_count) {
  int n = old_count - 1;
  if (n > 0 && old[n].last_pixel > axis->end) n--;
  return n;
}

// The first entry of the scrolling part at or after `index`, or -1.
int entry_at_or_after(const SheetAxis *axis, int index) {
  for (int i = axis->title_count; i < axis->count; i++) {
    if (axis->entries[i].index >= index) return i;
  }
  return -1;
}

}  // namespace

int axis_copy_span(const SheetAxis *axis, const AxisEntry *old, int old_count, int old_scroll,
                   AxisCopySpan *span) {
  if (old == nullptr || old_count <= 0 || axis->title_count >= axis->count) return 0;
  const int last_old = last_visible(axis, old, old_count);
  const int old_last_index = old[last_old].index;
  const int new_scroll = axis->scroll_index;
  if (axis->last_full < old_scroll || new_scroll > old_last_index || new_scroll == old_scroll)
    return 0;
  // Where the scrolling part starts: after the last title entry.
  const int32_t part_start = axis->entries[axis->title_count].first_pixel;
  if (new_scroll > old_scroll) {
    int first = 0;
    while (first <= last_old && old[first].index < new_scroll) first++;
    if (first > last_old) return 0;
    span->from = old[first].first_pixel;
    span->to = part_start;
    span->size = old[last_old].last_pixel - span->from + 1;
    span->first_new = static_cast<int16_t>(old_last_index + 1);
    span->last_new = axis->last_built;
    return 1;
  }
  const int kept = entry_at_or_after(axis, old_scroll);
  if (kept < 0) return 0;
  span->from = old[0].first_pixel;
  span->to = axis->entries[kept].first_pixel;
  // Everything that still fits below the new entries: a row the old view
  // showed whole near its end must not be left unpainted.
  span->size = std::min(old[last_old].last_pixel - span->from, axis->end - span->to) + 1;
  if (span->size <= 0) return 0;
  span->first_new = static_cast<int16_t>(new_scroll);
  span->last_new = static_cast<int16_t>(old_scroll - 1);
  return 1;
}

void sheetwin_apply_view_change(WindowRecord *window, int changes) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  SheetLayout &layout = tail->layout;
  if (layout.rows.title_count >= layout.rows.count ||
      layout.columns.title_count >= layout.columns.count)
    return;
  const bool rows = (changes & (LAYOUT_ROWS | LAYOUT_ROWS_ANCHOR)) != 0;
  const bool columns = (changes & (LAYOUT_COLS | LAYOUT_COLS_ANCHOR)) != 0;
  KeptAxis old_rows = rows ? keep_axis(layout.rows) : KeptAxis{};
  KeptAxis old_columns = columns ? keep_axis(layout.columns) : KeptAxis{};
  sheetwin_layout(window, changes | LAYOUT_OBJECTS);
  if (screen_updating[0] != 0)
    show_scrolled(window, rows ? &old_rows : nullptr, columns ? &old_columns : nullptr);
  mem_free_and_null(&old_rows.entries);
  mem_free_and_null(&old_columns.entries);
  sheetwin_update_scrollbars(window);
  if (!dragging() && win_document(window) != nullptr)
    script_fire_event(win_document(window)->script, SCROLLED_EVENT, nullptr, window);
}

void sheetwin_scroll_view(WindowRecord *window, int code, int value) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  if (tail == nullptr || document == nullptr) return;
  SheetAxis &rows = tail->layout.rows;
  SheetAxis &columns = tail->layout.columns;
  const int least_row = tail->layout.first_scrollable_row;
  const int least_column = tail->layout.first_scrollable_column;
  const SheetBounds &area = document->area;
  int change = 0;
  auto set = [&change](int16_t *field, int value, int flag) {
    if (*field == value) return;
    *field = static_cast<int16_t>(value);
    change |= flag;
  };
  // Page down (right): a new page while a whole one remains, else the
  // last index at the edge.
  auto page_on = [&set](SheetAxis &axis, int last, int flag_scroll, int flag_anchor) {
    if (axis.last_full - axis.scroll_index < last - axis.last_full)
      set(&axis.scroll_index, axis.last_full + (axis.last_full < last ? 1 : 0), flag_scroll);
    else
      set(&axis.last_full, last, flag_anchor);
  };
  switch (code) {
    case 1:
      if (rows.scroll_index > least_row)
        set(&rows.scroll_index, rows.scroll_index - 1, LAYOUT_ROWS);
      break;
    case 2:
      if (columns.scroll_index > least_column)
        set(&columns.scroll_index, columns.scroll_index - 1, LAYOUT_COLS);
      break;
    case 3:
      if (rows.last_full < area.last_row)
        set(&rows.last_full, rows.last_full + 1, LAYOUT_ROWS_ANCHOR);
      break;
    case 4:
      if (columns.last_full < area.last_column)
        set(&columns.last_full, columns.last_full + 1, LAYOUT_COLS_ANCHOR);
      break;
    case 5:
      set(&rows.last_full, rows.scroll_index - (rows.scroll_index > least_row ? 1 : 0),
          LAYOUT_ROWS_ANCHOR);
      break;
    case 6:
      set(&columns.last_full, columns.scroll_index - (columns.scroll_index > least_column ? 1 : 0),
          LAYOUT_COLS_ANCHOR);
      break;
    case 7:
      page_on(rows, area.last_row, LAYOUT_ROWS, LAYOUT_ROWS_ANCHOR);
      break;
    case 8:
      page_on(columns, area.last_column, LAYOUT_COLS, LAYOUT_COLS_ANCHOR);
      break;
    case 9:
      set(&rows.scroll_index, least_row, LAYOUT_ROWS);
      set(&columns.scroll_index, least_column, LAYOUT_COLS);
      break;
    case 10:
      set(&rows.scroll_index, area.last_row, LAYOUT_ROWS);
      set(&columns.scroll_index, area.last_column, LAYOUT_COLS);
      break;
    case 12:
      set(&rows.scroll_index,
          std::clamp<int>(value, least_row, std::max<int>(least_row, area.last_row)), LAYOUT_ROWS);
      break;
    case 13:
      set(&columns.scroll_index,
          std::clamp<int>(value, least_column, std::max<int>(least_column, area.last_column)),
          LAYOUT_COLS);
      break;
    default:
      break;
  }
  sheetwin_apply_view_change(window, change);
  sheetwin_update(window, 0);
}
