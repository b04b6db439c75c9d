// The selection statement in a worksheet window: it replaces or adds to
// the selection (setting the user's selection aside first, or giving it
// back), by references, names, cells of a kind, a search, an object, a
// window or a part of the page. A replacing statement clears the old
// selection in the same pointer move that makes the new one where it can,
// so the window repaints once.
#include <algorithm>
#include <cmath>

#include "data/messages.h"
#include "formula/recalc_command.h"
#include "foundation/errors.h"
#include "foundation/value.h"
#include "objects/object_select.h"
#include "script/args.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/names.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheetwin/changed_marks.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/page_setup.h"
#include "sheetwin/paint.h"
#include "sheetwin/repaint.h"
#include "sheetwin/select_cells.h"
#include "sheetwin/select_command.h"
#include "sheetwin/select_text.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

enum : uint8_t { MODE_ADD, MODE_REPLACE, MODE_KEEP_COPY, MODE_KEEP_ASIDE, MODE_RESTORE };

enum : uint8_t {
  TYPE_ALL,
  TYPE_REFERENCES,
  TYPE_CELLS_OF_KIND,
  TYPE_TRACE,
  TYPE_CURRENT_CELL,
  TYPE_USED_RANGE,
  TYPE_PAGE_PART,
  TYPE_CLEAR_NAMED_SETUP,
  TYPE_FIND,
  TYPE_WINDOW,
  TYPE_GOTO,
  TYPE_OBJECT,
  TYPE_LAST_CELL,
  TYPE_NAMES,
  TYPE_REFERENCES_STILL,
  TYPE_NAMES_STILL,
};

constexpr int kClear = MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS;
constexpr int kNewRange = MOVE_TO | MOVE_NEW_RANGE | MOVE_RANGE_END | MOVE_POINTER;
constexpr int kGoTo = kClear | MOVE_POINTER | MOVE_SET_VIEW | MOVE_NEW_RANGE | MOVE_TO;
constexpr int kToObject = kClear | MOVE_SET_VIEW | MOVE_TO;
constexpr int kFound = kClear | MOVE_POINTER | MOVE_NEW_RANGE | MOVE_TO;
// Repaint options of a moved cell pointer.
constexpr uint16_t kPointerPaint = 7;

// One statement's state: the window it works on and the pointer move it
// has put off, so that a replacing statement's clearing and its first
// range go in one move.
struct SelectRun {
  WindowRecord *window;  // the active worksheet window
  WorksheetDocument *document;
  uint8_t mode;
  uint8_t type;
  int pending_code;
  int pending_flags;
  bool may_switch_sheet;  // the first item may show another sheet
  bool saved_here;        // this statement set the selection aside
  bool still;             // no item scrolls the window
};

void move(SelectRun &s, int code, int flags, int row1, int column1, int row2, int column2) {
  const int no_scroll = s.still ? MOVE_NO_SCROLL : 0;
  sheetwin_move_cell_pointer(s.window, s.pending_code | code | no_scroll, s.pending_flags | flags,
                             row1, column1, row2, column2);
  s.pending_code = 0;
  s.pending_flags = 0;
  s.may_switch_sheet = false;
}

void select_range(SelectRun &s, const SheetBounds &r) {
  move(s, kNewRange, MOVEF_KEEP_ENTRY, r.first_row, r.first_column, r.last_row, r.last_column);
}

// Shows sheet id `sheet` in the window, only for as long as the selection
// is set aside when this statement set it aside. 0 (error 9135) when the
// window cannot.
int show_sheet(SelectRun &s, int sheet) {
  if (sheet == sheetwin_shown_sheet(s.window)) return 1;
  const int position = sheet_position(s.document, sheet);
  if (s.saved_here && position >= 0) {
    sheetwin_switch_sheet_temp(s.window, position);
    return 1;
  }
  if (position >= 0 && sheetwin_select_sheet(s.window, position)) return 1;
  report_error(ERR_NO_SUCH_SHEET);
  return 0;
}

// A range outside the cells the window lets the user select: past the
// active area or inside the fixed titles.
bool within_bounds(const SelectRun &s, const SheetBounds &r) {
  const SheetBounds &area = s.document->area;
  const ViewState &view = sheetwin_tail(s.window)->view;
  const bool whole_rows = r.first_column == 0 && r.last_column == SHEET_LAST_COLUMN;
  const bool whole_columns = r.first_row == 0 && r.last_row == SHEET_LAST_ROW;
  const auto columns_fit = [&] {
    return r.first_column >= area.first_column && r.last_column <= area.last_column &&
           r.first_column >= sheetwin_first_after_titles(view, false);
  };
  if (whole_columns) return whole_rows || columns_fit();
  const bool rows_fit = r.first_row >= area.first_row && r.last_row <= area.last_row &&
                        r.first_row >= sheetwin_first_after_titles(view, true);
  return rows_fit && (whole_rows || columns_fit());
}

// Brings the first worksheet window on the range's document forward when
// that is another document's. 0 (error 13) when no window shows it.
int window_for(SelectRun &s, const RangeRef &range) {
  if (range.document == nullptr || range.document == s.document) return 1;
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    if (win_document(w) != range.document) continue;
    if (w->flags & WIN_HIDDEN) win_show(w, 1);
    win_bring_to_front(w);
    s.window = w;
    s.document = range.document;
    return 1;
  }
  report_error(ERR_NO_DOCUMENT);
  return 0;
}

int clamp_index(int index, int low, int high) {
  return index < low ? low : index > high ? high : index;
}

// The cell pointer stays in the active area and not before the scroll
// position; moving it repaints the cells it left and came to.
void keep_pointer_in_view(const SelectRun &s) {
  int16_t row = 0, column = 0;
  sheetwin_cell_pointer(s.window, &row, &column);
  const SheetBounds &area = s.document->area;
  const SheetLayout &layout = sheetwin_tail(s.window)->layout;
  const int kept_row =
      clamp_index(row, std::max<int>(area.first_row, layout.rows.scroll_index), area.last_row);
  const int kept_column = clamp_index(
      column, std::max<int>(area.first_column, layout.columns.scroll_index), area.last_column);
  if (kept_row == row && kept_column == column) return;
  sheetwin_set_cell_pointer(s.window, kept_row, kept_column);
  paint_sheet_rect(s.window, row, row, column, column, kPointerPaint);
  paint_sheet_rect(s.window, kept_row, kept_row, kept_column, kept_column, kPointerPaint);
}

// One item of a list of references or names: 1 to go on with the list.
int select_list_range(SelectRun &s, RangeRef range) {
  if (!window_for(s, range)) return 0;
  if (range.first_sheet != range.last_sheet) {
    report_error(ERR_RANGE_SHEETS);
    return 0;
  }
  if (range.first_sheet != sheetwin_shown_sheet(s.window)) {
    if (!s.may_switch_sheet) {
      report_error(ERR_RANGE_SHEETS);
      return 0;
    }
    if (!show_sheet(s, range.first_sheet)) return 0;
  }
  const SheetBounds r{range.first_row, range.last_row, range.first_column, range.last_column};
  if (!within_bounds(s, r)) {
    report_error(ERR_NOTHING_SELECTED);
    return 0;
  }
  select_range(s, r);
  keep_pointer_in_view(s);
  return 1;
}

int select_list(SelectRun &s, const uint8_t **cursor, bool by_name) {
  ArgIterator it;
  // References come whole, not cell by cell.
  arg_iter_begin(cursor, &it, 1);
  int ok = 1;
  while (ok && arg_iter_next(&it)) {
    RangeRef range{};
    if (by_name) {
      LenString name[PSTR_MAX_LEN + 2] = {0};
      ok = arg_iter_text(&it, name) && name_find(name, s.document) >= 0;
      range = name_range.range;
    } else {
      ok = arg_iter_range(&it, &range);
    }
    ok = ok && select_list_range(s, range);
  }
  arg_iter_end(&it);
  return ok;
}

// Window by name: shown, brought to the front and raised.
int select_window(const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2] = {0};
  if (!arg_as_string(cursor, name)) return 0;
  WindowRecord *w = win_find_by_name(name);
  if (w == nullptr) {
    report_error_named(name, ERR_BAD_DOCUMENT_NAME);
    return 0;
  }
  if (w->flags & WIN_HIDDEN) win_show(w, 1);
  const bool front = win_bring_to_front(w);
  win_raise_palettes(w, 0);
  return front ? 1 : 0;
}

int select_goto(SelectRun &s, const uint8_t **cursor) {
  RangeRef range{};
  if (!arg_as_range(cursor, &range)) return 0;
  if (range.first_sheet != range.last_sheet) {
    report_error(ERR_RANGE_SHEETS);
    return 0;
  }
  if (!show_sheet(s, range.first_sheet)) return 0;
  move(s, kGoTo, MOVEF_KEEP_ENTRY, range.first_row, range.first_column, range.first_row,
       range.first_column);
  return 1;
}

// The object of the value: on the shown sheet first, then on the other
// sheets of the document in order.
int select_object(SelectRun &s, const uint8_t **cursor) {
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2] = {0};
  if (!arg_as_value(cursor, &value, text)) return 0;
  const bool by_name = value.tag == VAL_HEAP_TEXT || value.tag == VAL_OWNED_TEXT;
  const bool by_number = value.tag == VAL_NUMBER;
  const double number = by_number ? value.number : 0;
  val_clear(&value);
  if (!by_name && !by_number) {
    report_error(ERR_WRONG_ARGUMENT_KIND);
    return 0;
  }
  const int32_t id = static_cast<int32_t>(std::trunc(number));
  const int shown = sheetwin_shown_sheet(s.window);
  DrawObject *found = nullptr;
  int found_sheet = shown;
  for (int p = -1; found == nullptr && p < s.document->sheet_count; p++) {
    const int sheet = p < 0 ? shown : s.document->sheets[p].sheet_id;
    if (p >= 0 && sheet == shown) continue;
    const SheetRecord *record = sheet_record_of(s.document, sheet);
    for (DrawObject *o = record != nullptr ? record->objects : nullptr; o != nullptr; o = o->next) {
      if (o->type & OBJECT_DELETED) continue;
      if (by_name ? object_has_name(o, text) != 0 : o->id == id) {
        found = o;
        found_sheet = sheet;
        break;
      }
    }
  }
  if (found == nullptr) return 0;
  if (!show_sheet(s, found_sheet)) return 0;
  move(s, kToObject, MOVEF_KEEP_ENTRY, found->first_row, found->first_column, found->first_row,
       found->first_column);
  if (objsel_select_object(found) == nullptr) return 0;
  objsel_link_items();
  objsel_draw_handles(1, 0);
  return 1;
}

// Every object of the shown sheet and the whole sheet.
int select_all(SelectRun &s) {
  const SheetRecord *record = sheet_record_of(s.document, sheetwin_shown_sheet(s.window));
  for (DrawObject *o = record != nullptr ? record->objects : nullptr; o != nullptr; o = o->next)
    if (!(o->type & OBJECT_DELETED)) objsel_select_object(o);
  objsel_link_items();
  move(s, kNewRange, MOVEF_KEEP_ENTRY, 0, 0, SHEET_LAST_ROW, SHEET_LAST_COLUMN);
  return 1;
}

int select_used(SelectRun &s, bool with_objects) {
  if (with_objects)
    sheet_used_range_with_objects();
  else
    sheet_used_range(1);
  const int16_t row = used_last_row < 0 ? 0 : used_last_row;
  const int16_t column = used_last_col < 0 ? 0 : used_last_col;
  if (with_objects)
    move(s, kNewRange, MOVEF_KEEP_ENTRY, 0, 0, row, column);
  else
    move(s, kNewRange, MOVEF_KEEP_ENTRY, row, column, row, column);
  return 1;
}

int select_current_cell(SelectRun &s) {
  int16_t row = 0, column = 0;
  sheetwin_cell_pointer(s.window, &row, &column);
  move(s, kNewRange, MOVEF_KEEP_ENTRY, row, column, row, column);
  return 1;
}

int select_page_part(SelectRun &s, const uint8_t **cursor) {
  SelectionItem item{};
  item.kind = arg_raw_byte(cursor);
  if (!sel_list_add(&sheetwin_tail(s.window)->sel.head, &item)) return 0;
  sheetwin_make_current(s.window);
  if (item.kind == SEL_ITEM_TITLES) sheetwin_invalidate_titles(s.document);
  return 0;
}

int act(SelectRun &s, const uint8_t **cursor) {
  switch (s.type) {
    case TYPE_ALL:
      return select_all(s);
    case TYPE_REFERENCES:
      return select_list(s, cursor, false);
    case TYPE_NAMES:
      return select_list(s, cursor, true);
    case TYPE_REFERENCES_STILL:
    case TYPE_NAMES_STILL:
      s.still = true;
      return select_list(s, cursor, s.type == TYPE_NAMES_STILL);
    case TYPE_CELLS_OF_KIND: {
      const uint8_t kind = arg_raw_byte(cursor);
      select_cells_mark_kind(s.document, sheetwin_shown_sheet(s.window), kind, *cursor);
      select_marked_cells(s.window, sheetwin_shown_sheet(s.window), nullptr);
      return 1;
    }
    case TYPE_TRACE: {
      const int result = trace_walk(arg_raw_byte(cursor));
      select_marked_cells(s.window, sheetwin_shown_sheet(s.window), nullptr);
      return result;
    }
    case TYPE_CURRENT_CELL:
      return select_current_cell(s);
    case TYPE_USED_RANGE:
      select_used(s, true);
      return 0;
    case TYPE_PAGE_PART:
      return select_page_part(s, cursor);
    case TYPE_CLEAR_NAMED_SETUP:
      page_setup_clear_named(s.window);
      return 1;
    case TYPE_FIND: {
      SheetBounds found{};
      if (!select_cells_find(s.document, sheetwin_shown_sheet(s.window), cursor, &found)) return 0;
      move(s, kFound, MOVEF_KEEP_ENTRY, found.first_row, found.first_column, found.first_row,
           found.first_column);
      return 1;
    }
    case TYPE_GOTO:
      return select_goto(s, cursor);
    case TYPE_OBJECT:
      return select_object(s, cursor);
    case TYPE_LAST_CELL:
      select_used(s, false);
      return 0;
    default:
      report_error(ERR_NO_DOCUMENT);
      return 0;
  }
}

// Replacing: the types that select ranges take the clearing into their
// first move; the others clear at once.
void begin_replace(SelectRun &s) {
  switch (s.type) {
    case TYPE_REFERENCES:
    case TYPE_NAMES:
    case TYPE_REFERENCES_STILL:
    case TYPE_NAMES_STILL:
      s.may_switch_sheet = true;
      [[fallthrough]];
    case TYPE_CURRENT_CELL:
      s.pending_code |= kClear;
      s.pending_flags |= MOVEF_KEEP_ENTRY;
      break;
    default:
      sheetwin_move_cell_pointer(s.window, kClear, MOVEF_KEEP_ENTRY, 0, 0, 0, 0);
      break;
  }
}

// Sets the selection aside (modes 2 and 3) or gives back one an earlier
// statement set aside; 0 when the copy cannot be made.
int begin_mode(SelectRun &s) {
  if (s.mode == MODE_KEEP_COPY || s.mode == MODE_KEEP_ASIDE) {
    if (!sheetwin_has_saved_selection(s.window)) {
      if (!sheetwin_save_selection_temp(s.window, s.mode == MODE_KEEP_COPY ? 1 : 0)) return 0;
      s.saved_here = true;
    }
    s.mode = s.mode == MODE_KEEP_COPY ? MODE_ADD : MODE_REPLACE;
    s.pending_code |= MOVE_NO_SCROLL;
  } else if (sheetwin_has_saved_selection(s.window)) {
    sheetwin_restore_saved_selection(s.window);
  }
  return 1;
}

bool leaves_list_empty(const SelectRun &s) {
  if (s.type > TYPE_PAGE_PART) return false;
  const SelectionItem *head = sheetwin_selection(s.window);
  return head == nullptr || head->kind == SEL_ITEM_EMPTY;
}

}  // namespace

int select_command(const uint8_t *block, int active_kind) {
  const uint8_t *cursor = block;
  SelectRun s{};
  s.window = current_sheet_window;
  s.mode = arg_raw_byte(&cursor);
  if (s.mode == MODE_RESTORE) {
    if (s.window != nullptr && sheetwin_has_saved_selection(s.window))
      sheetwin_restore_saved_selection(s.window);
    return 1;
  }
  s.type = arg_raw_byte(&cursor);
  if (s.type == TYPE_WINDOW) return select_window(&cursor);
  const int text_result = select_text_target(s.type, active_kind);
  if (text_result >= 0) return text_result;
  s.document = sheetwin_document(s.window);
  if (s.window == nullptr || s.document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  // Setting the selection aside needs the worksheet window in front.
  const bool keeps = s.mode == MODE_KEEP_COPY || s.mode == MODE_KEEP_ASIDE;
  if (keeps && active_kind != WINDOW_KIND_WORKSHEET) return 1;
  if (!begin_mode(s)) return 0;
  if (s.mode == MODE_REPLACE) begin_replace(s);
  int result = act(s, &cursor);
  if (s.pending_code != 0) move(s, 0, 0, 0, 0, 0, 0);
  if (leaves_list_empty(s)) {
    report_error(ERR_NOTHING_SELECTED);
    result = 0;
  }
  return result;
}
