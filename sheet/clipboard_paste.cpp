// Paste in a worksheet window: from the clipboard document into the
// window's selection, or, when the program holds none, the text or
// picture another program offers.
#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/port.h"
#include "sheet/cell_storage.h"
#include "sheet/chart_hooks.h"
#include "sheet/clip.h"
#include "sheet/clipboard.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/formula_hooks.h"
#include "sheet/object_copy_hooks.h"
#include "sheet/oprec.h"
#include "sheet/picture_record.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheet/text_import.h"
#include "sheet/undo.h"
#include "sheet/user_hooks.h"
#include "sheet/view_hooks.h"
#include "sheet/window_helpers.h"

namespace {

// The script that pastes cells into the selected charts.
constexpr int MSG_PASTE_INTO_CHARTS = 1253;
// Repaint options of the area a text paste filled.
constexpr uint16_t kFilledRepaint = 118;
// The middle of a cell, as a fraction byte.
constexpr uint8_t kMiddle = 0x80;

bool single_range(const SelectionItem *list) {
  return list->kind == SEL_ITEM_CELLS && list->next == nullptr;
}

bool is_chart_item(const SelectionItem *item) {
  if (item->kind == SEL_ITEM_OBJECT && item->object != nullptr)
    return (static_cast<const DrawObject *>(item->object)->type & ~OBJECT_DELETED) == OBJECT_CHART;
  return item->kind == SEL_ITEM_OBJECT_PART && item->sub_kind == OBJECT_CHART;
}

// A clipboard of objects only pasted into an empty selection goes to the
// cell under the mouse pointer, else the first cell the window shows.
void select_destination_cell(SheetView *view, SelectionItem *selection) {
  SelectionItem cell{};
  cell.kind = SEL_ITEM_CELLS;
  view_hooks.hover_cell(view, &cell.first_row, &cell.first_column);
  cell.last_row = cell.first_row;
  cell.last_column = cell.first_column;
  list_free_all(selection);
  *selection = cell;
}

// Single cells of the selection take the clipboard's size. The union of
// the cell ranges in *cover; 0 with error 1004 when a widened range would
// pass the sheet's end (nothing widened then).
int widen_destinations(SelectionItem *selection, SheetBounds *cover) {
  int16_t rows[2], columns[2];
  sel_list_bounds(&clipboard_selection, rows, columns, nullptr);
  // A clipboard that holds nothing placeable widens nothing.
  const int height = std::max(rows[1] - rows[0], 0), width = std::max(columns[1] - columns[0], 0);
  for (const SelectionItem *item = selection; item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_CELLS || item->first_row != item->last_row ||
        item->first_column != item->last_column)
      continue;
    if (item->first_row + height > SHEET_LAST_ROW ||
        item->first_column + width > SHEET_LAST_COLUMN) {
      report_error(ERR_BEYOND_SHEET);
      return 0;
    }
  }
  *cover = SheetBounds{-2, 0, 0, 0};
  bool any = false;
  for (SelectionItem *item = selection; item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_CELLS) continue;
    if (item->first_row == item->last_row && item->first_column == item->last_column) {
      item->last_row = static_cast<int16_t>(item->first_row + height);
      item->last_column = static_cast<int16_t>(item->first_column + width);
    }
    if (!any) {
      *cover = SheetBounds{item->first_row, item->last_row, item->first_column, item->last_column};
      any = true;
      continue;
    }
    cover->first_row = std::min(cover->first_row, item->first_row);
    cover->first_column = std::min(cover->first_column, item->first_column);
    cover->last_row = std::max(cover->last_row, item->last_row);
    cover->last_column = std::max(cover->last_column, item->last_column);
  }
  return 1;
}

// Charts among the selection take the pasted cells; counted only when the
// clipboard holds cells.
int count_charts(const SelectionItem *selection) {
  if (clipboard_selection.kind != SEL_ITEM_CELLS) return 0;
  int charts = 0;
  for (const SelectionItem *item = selection; item != nullptr; item = item->next) {
    if (!is_chart_item(item)) continue;
    charts++;
    chart_hooks.set_in_paste(1);
  }
  return charts;
}

bool undo_record_open() {
  return operation_record.kind != OPREC_NONE && operation_record.hold == 0;
}

int16_t paste_from_clipboard(SheetView *view, SelectionItem *selection, int type) {
  bool undo_copy = false;
  SheetBounds cover{};
  // A redo of the paste finds its record open and the selection restored.
  if (!undo_record_open()) {
    if (!widen_destinations(selection, &cover)) return 0;
    if (count_charts(selection) > 0) {
      formula_hooks->run_script_message(MSG_PASTE_INTO_CHARTS);
      chart_hooks.set_in_paste(0);
      return 1;
    }
    undo_copy = single_range(&clipboard_selection) && single_range(selection);
    if (undo_copy && !undo_save_block(cover)) return 0;
  }
  clipboard_paste_mode = static_cast<int16_t>(type);
  clipboard_last_paste_type = static_cast<int16_t>(type);
  const int16_t status = clipboard_paste_into_selection(clipboard_document, &clipboard_selection,
                                                        type == 0 ? clipboard_cut_source : nullptr);
  clipboard_paste_mode = 0;
  if (undo_copy) {
    oprec_begin(OPREC_PASTE);
    list_free_all(&operation_record.saved_selection);
    sel_list_copy(&view->sel.head, &operation_record.saved_selection);
  }
  // A cut moves with its references only at the first plain paste.
  undo_record_cut_source = clipboard_cut_source;
  clipboard_cut_source = nullptr;
  return status;
}

// Lets the line reader of pasted text read `text` (owned by the buffer).
void hold_text(char *text, int32_t length) {
  clipboard_text = ClipboardTextBuffer{static_cast<uint32_t>(length) + 1, 0,
                                       static_cast<uint32_t>(length), text};
}

void drop_text() {
  mem_free_and_null(&clipboard_text.bytes);
  clipboard_text = ClipboardTextBuffer{};
}

// The block a text fills from the current cell: a row a line, a column a
// field of the longest line, split as the text import splits them. It is
// read from a copy, since reading cuts the lines. False when memory runs
// out.
bool text_block(const char *text, int32_t length, int32_t *rows, int32_t *columns) {
  auto *copy = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(length) + 1));
  if (copy == nullptr) return false;
  std::memcpy(copy, text, static_cast<size_t>(length));
  hold_text(copy, length);
  *rows = *columns = 0;
  LenString field[PSTR_MAX_LEN + 2];
  bool quoted = false;
  for (char *line = nullptr; clipboard_read_line(&line);) {
    int32_t fields = 0;
    for (char *next = line; text_next_field(nullptr, line, &next, field, &quoted) != nullptr;)
      fields++;
    ++*rows;
    *columns = std::max(*columns, fields);
  }
  drop_text();
  return true;
}

// Text from another program changes cells as a paste of our own does, so
// it meets the same protection check on the block it fills.
bool text_destination_unprotected(const char *text, int32_t length) {
  WorksheetDocument *document = current_document;
  if (!document->protection) return true;
  int32_t rows = 0, columns = 0;
  if (!text_block(text, length, &rows, &columns)) return false;
  if (rows == 0 || columns == 0) return true;
  // Rows and columns alike end at 0x7fff.
  const auto last_row = static_cast<int16_t>(std::min(current_row + rows - 1, SHEET_LAST_ROW));
  const auto last_column =
      static_cast<int16_t>(std::min(current_column + columns - 1, SHEET_LAST_COLUMN));
  const int16_t sheet = document->current_sheet;
  RangeIterState saved;
  range_iter_save(&saved);
  range_iter.range =
      RangeRef{current_row, last_row, current_column, last_column, document, sheet, sheet};
  const int unprotected = range_check_unprotected(0);
  range_iter_restore(&saved);
  return unprotected != 0;
}

int16_t paste_text() {
  int32_t length = 0;
  char *text = clip_get(&length, CLIP_TEXT, 0);
  if (text == nullptr) return 0;
  if (!text_destination_unprotected(text, length)) {
    mem_free_and_null(&text);
    return 0;
  }
  hold_text(text, length);
  import_field_cut = 0;
  const int status = import_text_cells(clipboard_read_line, nullptr);
  // From the first pasted row down: the document's cached last row may
  // not have followed the rows the paste made yet.
  sheet_invalidate_range(current_document, current_sheet, current_row, SHEET_LAST_ROW,
                         current_column, SHEET_LAST_COLUMN, CHANGE_CELLS, kFilledRepaint);
  drop_text();
  // Told as the file import tells it: a field past 255 characters was cut.
  if (import_field_cut) user_hooks.notice(msg_cstr(MSG_FIELDS_CUT));
  return static_cast<int16_t>(status);
}

// The fraction byte of a pixel `at` of a cell `size` pixels wide: 1 on its
// first pixel, 254 on its last.
uint8_t fraction_of(int32_t at, int32_t size) {
  return static_cast<uint8_t>(size > 1 ? 1 + at * 253 / (size - 1) : 1);
}

// Where `size` pixels from `offset` pixels into cell `first` end: the cell
// index, -1 past the sheet's end, and the fraction byte within it.
int last_cell_covered(SheetView *view, bool rows, int first, int32_t offset, int32_t size,
                      uint8_t *fraction) {
  int32_t reach = offset + std::max(size, 1) - 1;
  for (int index = first; index <= SHEET_LAST_ROW; index++) {
    const int32_t cell =
        rows ? view_hooks.row_height_px(view, index) : view_hooks.column_width_px(view, index);
    if (reach < cell) {
      *fraction = fraction_of(reach, cell);
      return index;
    }
    reach -= std::max(cell, 0);
  }
  return -1;
}

// A picture goes over the cells from the current cell's middle on, or
// from the cell under the pointer (the first cell shown) when nothing is
// selected; 0 with error 1004 when it would reach past the sheet.
int16_t paste_picture(SheetView *view, const SelectionItem *selection, int kind) {
  PictRecord *picture = nullptr;
  int32_t size[2] = {0, 0};  // height, width
  if (!clip_get_picture(&picture, kind, size)) return 0;
  int16_t row = current_row, column = current_column;
  const bool middle = selection->kind != SEL_ITEM_EMPTY;
  if (!middle) view_hooks.hover_cell(view, &row, &column);
  const int32_t row_offset = middle ? view_hooks.row_height_px(view, row) / 2 : 0;
  const int32_t column_offset = middle ? view_hooks.column_width_px(view, column) / 2 : 0;
  uint8_t fractions[4] = {0, 0, 0, 0};  // first row, last row, first column, last column
  if (middle) fractions[0] = fractions[2] = kMiddle;
  const int last_row = last_cell_covered(view, true, row, row_offset, size[0], &fractions[1]);
  const int last_column =
      last_cell_covered(view, false, column, column_offset, size[1], &fractions[3]);
  if (last_row < 0 || last_column < 0) {
    pict_free(picture);
    mem_free_and_null(&picture);
    report_error(ERR_BEYOND_SHEET);
    return 0;
  }
  const int16_t rows[2] = {row, static_cast<int16_t>(last_row)};
  const int16_t columns[2] = {column, static_cast<int16_t>(last_column)};
  return static_cast<int16_t>(object_copy_hooks.place_picture(rows, columns, fractions, picture));
}

int16_t paste_from_other_program(SheetView *view, const SelectionItem *selection) {
  const int kind = clip_content_type();
  if (kind == CLIP_NONE) {
    // An owner that gave nothing is told apart from an empty clipboard.
    user_hooks.notice(msg_cstr(clip_has_owner() ? MSG_PASTE_UNREADABLE : MSG_PASTE_NOTHING));
    return 1;
  }
  if (kind == CLIP_TEXT) return paste_text();
  return paste_picture(view, selection, kind);
}

}  // namespace

int16_t clipboard_paste(int type) {
  SheetView *view = sheet_front_view();
  if (view == nullptr) return 0;
  SelectionItem *selection = &view->sel.head;
  front_view_make_current();
  current_port = view_hooks.port_of(view);
  if (type == 7) return 0;
  if (type == 8) type = 0;
  if (clipboard_document != nullptr) {
    if (selection->kind == SEL_ITEM_EMPTY && clipboard_selection.kind != SEL_ITEM_CELLS)
      select_destination_cell(view, selection);
    doc_mark_changed(current_document, -1, true);
    return paste_from_clipboard(view, selection, type);
  }
  if (type != 0) return 0;
  doc_mark_changed(current_document, -1, true);
  return paste_from_other_program(view, selection);
}
