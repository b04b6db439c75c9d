#include "sheet/put_command.h"

#include <cstdlib>
#include <utility>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "sheet/addin_events.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/datum.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/formula_hooks.h"
#include "sheet/formula_table.h"
#include "sheet/listeners.h"
#include "sheet/range_walk.h"
#include "sheet/reference.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

PutState put_state;

namespace {

enum : uint16_t { PUT_CHANGE_FLAGS = 0x580, PUT_REPAINT_OPTIONS = 0x76 };

void adjust_cell_counts(WorksheetDocument *document, int sheet, int by) {
  document->cell_count += by;
  if (sheet >= 0 && sheet < document->sheet_index_count)
    document->sheet_index[sheet].cell_count += by;
}

// The extent of dimension d of the put array (0 beyond its dimensions).
int extent(int d) {
  const ArrayHead &a = put_state.value.array;
  return d < a.dims ? a.extent[d] : 0;
}

// Advances the subscript `d` of the put state, wrapping at `stride`.
void advance_subscript(int d, int stride) {
  uint16_t &s = put_state.subscripts[d];
  s = static_cast<uint16_t>(s + 1 >= stride ? 0 : s + 1);
}

// Puts a text element through the whole of cell entry; it stays a text
// when it begins with "=", as an element is a value, not typed input.
int put_text_element(const ValueRecord *element) {
  const LenString *own = val_text(element);
  LenString text[PSTR_MAX_LEN + 2];
  text[0] = 0;
  if (own != nullptr) pstr_copy_n(text, own, own[0]);
  RangeRef cell = range_iter.range;
  cell.first_row = cell.last_row = range_iter.row;
  cell.first_column = cell.last_column = range_iter.column;
  cell.first_sheet = cell.last_sheet = range_iter.sheet;
  EntryRequest request{cell, element, text, nullptr, true};
  return enter_cell(&request);
}

}  // namespace

int put_value_in_range(const ValueRecord *value, const RangeRef *range, int repeat,
                       LenString *text) {
  put_state.value = *value;
  ValueRecord &v = put_state.value;
  if (v.tag == VAL_ARRAY) {
    for (int d = 0; d < v.array.dims; d++) {
      if (v.array.extent[d] == 0) {
        val_free_array_if_owned(&v);
        return 0;
      }
    }
  }
  WorksheetDocument *document = range->document;
  if (document == nullptr) {
    if (v.tag == VAL_ARRAY) val_free_array_if_owned(&v);
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  int result;
  if (v.tag == VAL_ARRAY) {
    result = put_array_in_range(range, repeat);
  } else {
    EntryRequest request{*range, &v, text, nullptr};
    result = enter_cell(&request);
  }
  // A put an interrupt key stopped has changed the rows before it.
  if (result || foundation_hooks.poll_interrupt())
    doc_mark_changed(document, range->first_sheet, true);
  return result;
}

namespace {

// put_array_in_range on the walker's range, with the walker's state saved
// by the caller, in this order:
// 1. A single cell stretches to the array.
// 2. Strides and the starting subscripts: the first row start wraps the row
//    subscript to 0.
// 3. Without repeating, the array's size bounds the range (before any cell is
//    made or checked).
// 4. Protection, then storage for every cell of the range (a range that cannot
//    fit is refused before any is made).
// 5. Walk every cell, polling the interrupt keys after each row.
// 6. Repaint, trim and tell the listeners, sheet by sheet, also after a stop
//    part-way: the rows made for the rest are trimmed again. Whole rows or
//    columns are repainted as such.
int put_array_walk(int repeat) {
  RangeRef &r = range_iter.range;
  WorksheetDocument *document = r.document;
  const int dims = put_state.value.array.dims;
  const int rows = extent(0);
  const int columns = dims > 1 ? extent(1) : 0;

  // 1.
  if (r.first_row == r.last_row && r.first_column == r.last_column) {
    const int last_row = r.first_row + rows - 1;
    const int last_column = dims > 1 ? r.first_column + columns - 1 : r.last_column;
    if (last_row > SHEET_LAST_ROW || last_column > SHEET_LAST_COLUMN) {
      report_error(ERR_BEYOND_SHEET);
      return 0;
    }
    r.last_row = static_cast<int16_t>(last_row);
    r.last_column = static_cast<int16_t>(last_column);
  }

  // 2.
  put_state.row_stride = rows != 0 ? rows : 1;
  put_state.column_stride = dims > 1 && columns != 0 ? columns : 1;
  put_state.single_row = dims == 1 && r.first_row == r.last_row;
  put_state.subscripts[0] =
      static_cast<uint16_t>(put_state.single_row ? 0 : put_state.row_stride - 1);
  put_state.subscripts[1] = put_state.subscripts[2] = 0;

  // 3.
  if (!repeat) {
    auto clip = [](int16_t *last, int first, int count) {
      if (first + count - 1 < *last) *last = static_cast<int16_t>(first + count - 1);
    };
    if (put_state.single_row) {
      clip(&r.last_column, r.first_column, rows);
    } else {
      clip(&r.last_row, r.first_row, rows);
      if (dims > 1) clip(&r.last_column, r.first_column, columns);
    }
  }

  // 4.
  if (document == nullptr) return 0;
  int first = sheet_position(document, r.first_sheet);
  int last = sheet_position(document, r.last_sheet);
  if (first > last) std::swap(first, last);
  const uint64_t cells = static_cast<uint64_t>(std::abs(r.last_row - r.first_row) + 1) *
                         (std::abs(r.last_column - r.first_column) + 1) * (last - first + 1);
  if (first >= 0 && !mem_bulk_fits(cells * CELL_STORED_BYTES)) {
    report_error(ERR_OUT_OF_MEMORY);
    return 0;
  }
  if (!range_check_unprotected(1) || !range_make_cells()) return 0;

  // 5.
  doc_mark_changed(document, r.first_sheet, false);
  range_iter.mode = WALK_EVERY_SLOT;
  range_iter.cell_fn = put_array_cell;
  range_iter.row_start_fn = put_array_next_row;
  range_iter.row_end_fn = put_array_row_end;
  const int result = range_walk();

  // 6.
  const int16_t first_row = r.first_row == 0 && r.last_row == SHEET_LAST_ROW ? -1 : r.first_row;
  const int16_t first_column =
      r.first_column == 0 && r.last_column == SHEET_LAST_COLUMN ? -1 : r.first_column;
  for (int position = first; position >= 0 && position <= last; position++) {
    const int sheet = sheet_at_position(document, position);
    sheet_invalidate_range(document, sheet, first_row, r.last_row, first_column, r.last_column,
                           PUT_CHANGE_FLAGS, PUT_REPAINT_OPTIONS);
    sheet_trim_rows(document, sheet);
    notify_listeners(document, sheet, r.first_row, r.last_row, r.first_column, r.last_column,
                     CHANGE_VALUES);
  }
  return result;
}

}  // namespace

int put_array_in_range(const RangeRef *range, int repeat) {
  RangeIterState saved;
  range_iter_save(&saved);
  range_iter.range = *range;
  const int result = put_array_walk(repeat);
  range_iter_restore(&saved);
  val_free_array_if_owned(&put_state.value);
  return result;
}

int put_array_next_row() {
  if (put_state.single_row) {
    put_state.subscripts[0] = 0;
  } else {
    put_state.subscripts[1] = 0;
    advance_subscript(0, put_state.row_stride);
  }
  return 1;
}

int put_array_row_end() {
  if (!foundation_hooks.poll_interrupt()) return 1;
  report_error(ERR_INTERRUPTED);
  return 0;
}

int put_array_cell() {
  WorksheetDocument *document = range_iter.range.document;
  CellSlot *slot = range_iter.slot;
  const int sheet = range_iter.sheet, row = range_iter.row, column = range_iter.column;

  // The element, and the subscripts move on.
  ValueRecord element{};
  val_array_get(&put_state.value, put_state.subscripts, &element);
  if (put_state.single_row)
    advance_subscript(0, put_state.row_stride);
  else
    advance_subscript(1, put_state.column_stride);

  // A text goes through the whole of cell entry.
  if (element.tag == VAL_OWNED_TEXT || element.tag == VAL_HEAP_TEXT) {
    int entered = put_text_element(&element);
    range_iter.row_changed = 1;  // the entry may have moved the row's slots
    return entered;
  }

  CellImage image{};
  cell_unpack(slot, &image);
  formula_hooks->unregister_cell_at(document, &image, sheet, row, column);

  // What the old content held, given back once the new one is in.
  int old_formula = -1;
  LenString *old_text = nullptr;
  char *old_datum = nullptr;
  bool made_blank = false;
  if (cell_kind(image.state) > CELL_BLANK) {
    if (image.state & CELL_FORMULA) old_formula = image.formula;
    if (cell_kind(image.state) == CELL_LONG_TEXT) old_text = image.value.long_text;
    if (cell_kind(image.state) == CELL_DATUM) old_datum = image.value.datum;
  } else if (image.state == 0) {
    made_blank = true;
    image.state = CELL_BLANK;
    image.format = cell_default_format;
    image.style = 0;
    doc_format_addref(document, 0);
    adjust_cell_counts(document, sheet, 1);
  }

  // The locked bit and the two high bits stay.
  const uint8_t kept = image.state & (CELL_LOCKED | 0x40 | 0x80);
  const bool had_record = cell_kind(image.state) > CELL_BLANK;

  bool store = true;
  switch (element.tag) {
    case VAL_NUMBER:
      image.state = kept | CELL_NUMBER;
      image.value.number = element.number;
      break;
    case VAL_ERROR:
      image.state = kept | CELL_ERROR;
      image.value.error = static_cast<uint16_t>(element.error);
      break;
    case VAL_DATUM: {
      Datum datum{};
      datum_from_value(&element, &datum);
      char *copy = datum_copy(&datum, 1);
      if (copy != nullptr) {
        image.state = kept | CELL_DATUM;
        image.value.datum = copy;
        image.extra = datum.type;
      } else {
        image.state = kept | CELL_ERROR;
        image.value.error = ERR_OUT_OF_MEMORY;
      }
      break;
    }
    default:
      store = had_record;  // only a value to drop: the cell stays a blank
      image.state = kept | CELL_BLANK;
      break;
  }

  if (store) cell_pack(&image, slot);
  if (!store && made_blank) {
    doc_format_release(document, 0);
    adjust_cell_counts(document, sheet, -1);
  }

  formula_hooks->register_cell(document, slot, sheet, row, column);
  if (formula_hooks->change_needs_recalc(document, slot->link_flags, slot->dep_link, sheet, row,
                                         column))
    formula_hooks->mark_dirty(document, slot, sheet, row, column);
  addin_events.cell_changed(document, sheet, row, column, 1);

  if (old_formula >= 0) formula_release(document, sheet, static_cast<unsigned>(old_formula));
  mem_free_and_null(&old_text);
  mem_free_and_null(&old_datum);
  return 1;
}
