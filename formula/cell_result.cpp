// Evaluating one formula cell and storing its result (declared in
// formula/dep_walk.h).
#include <algorithm>
#include <cassert>
#include <cstring>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/dep_walk.h"
#include "formula/interpreter.h"
#include "formula/value_stack.h"
#include "formula/walk_summary.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/datum.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/reference.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/row_vector_stamp.h"
#include "sheet/sheets.h"

namespace {

constexpr uint16_t kInvalidateOptions = 118;

// What a value comes to in a cell.
struct CellContent {
  int kind;  // CELL_SHORT_TEXT, CELL_ERROR, CELL_NUMBER or CELL_DATUM
  double number;
  uint16_t error;
  const LenString *text;  // kinds 2 and 3: borrowed
  Datum datum;            // kind 6: the value's
};

CellContent content_of(const ValueRecord *value) {
  static const LenString kEmptyText[1] = {0};
  CellContent c = {CELL_NUMBER, 0.0, 0, nullptr, {}};
  switch (value->tag) {
    case VAL_NUMBER:
      c.number = value->number;
      return c;
    case VAL_HEAP_TEXT:
    case VAL_OWNED_TEXT:
      c.kind = CELL_SHORT_TEXT;
      c.text = val_text(value);
      if (c.text == nullptr) c.text = kEmptyText;
      if (c.text[0] > CELL_SHORT_TEXT_MAX) c.kind = CELL_LONG_TEXT;
      return c;
    case VAL_ERROR:
      c.kind = CELL_ERROR;
      c.error = static_cast<uint16_t>(value->error);
      return c;
    case VAL_DATUM:
      c.kind = CELL_DATUM;
      datum_from_value(value, &c.datum);
      return c;
    default: {
      // References, empty values and the rest: error 4, or the error
      // their coercion leaves.
      ValueRecord copy = *value;
      c.kind = CELL_ERROR;
      if (val_fetch_numbers(&copy, 1)) {
        c.error = ERR_SYNTAX;
      } else {
        c.error = copy.tag == VAL_ERROR ? static_cast<uint16_t>(copy.error) : 3;
      }
      return c;
    }
  }
}

bool same_content(const CellSlot *slot, const CellContent &c) {
  const int kind = cell_kind(slot->state);
  if (c.kind == CELL_NUMBER) {
    return kind == CELL_NUMBER && std::memcmp(&slot->value.number, &c.number, sizeof c.number) == 0;
  }
  if (c.kind == CELL_ERROR) return kind == CELL_ERROR && slot->value.error == c.error;
  if (c.kind == CELL_DATUM) {
    const char *bytes =
        c.datum.type == DATUM_BYTES ? static_cast<char *>(datum_data(&c.datum)) : nullptr;
    return kind == CELL_DATUM && bytes != nullptr && slot->extra == DATUM_BYTES &&
           slot->value.datum != nullptr && std::strcmp(slot->value.datum, bytes) == 0;
  }
  if (kind != CELL_SHORT_TEXT && kind != CELL_LONG_TEXT) return false;
  CellImage image;
  cell_unpack(slot, &image);
  const LenString *old = cell_image_text(&image);
  return old != nullptr && old[0] == c.text[0] && std::memcmp(old + 1, c.text + 1, c.text[0]) == 0;
}

bool is_text_kind(int kind) { return kind == CELL_SHORT_TEXT || kind == CELL_LONG_TEXT; }

}  // namespace

void store_formula_result(CellSlot *slot, const ValueRecord *value) {
  assert(slot != nullptr && cell_kind(slot->state) > CELL_BLANK);
  const CellContent c = content_of(value);
  const int old_kind = cell_kind(slot->state);
  if (slot->marks & CELL_MARK_VISIBLE) {
    if (same_content(slot, c)) return;
    slot->marks |= CELL_MARK_CHANGED;
    if (is_text_kind(c.kind) || is_text_kind(old_kind)) {
      sheet_invalidate_range(current_document, current_sheet, current_row, current_row, 0,
                             SHEET_LAST_COLUMN, 0, kInvalidateOptions);
    }
  }
  if (c.kind == CELL_NUMBER && old_kind == CELL_NUMBER) {
    slot->value.number = c.number;
    return;
  }
  if (old_kind == CELL_LONG_TEXT) mem_free_and_null(&slot->value.long_text);
  if (old_kind == CELL_DATUM) {
    mem_free_and_null(&slot->value.datum);
    slot->extra = 0;
  }
  int kind = c.kind;
  std::memset(&slot->value, 0, sizeof slot->value);
  switch (kind) {
    case CELL_NUMBER:
      slot->value.number = c.number;
      break;
    case CELL_ERROR:
      slot->value.error = c.error;
      break;
    case CELL_DATUM:
      // Only byte strings become datum cells; anything else, or no room
      // for the copy, is error 21.
      slot->value.datum = datum_copy(&c.datum, 1);
      if (slot->value.datum != nullptr) {
        slot->extra = DATUM_BYTES;
      } else {
        kind = CELL_ERROR;
        slot->value.error = ERR_OUT_OF_MEMORY;
      }
      break;
    case CELL_SHORT_TEXT: {
      CellImage image = {};
      cell_image_set_short_text(&image, c.text);
      slot->value = image.value;
      slot->extra = image.extra;
      break;
    }
    default: {  // a long text gets a block of its own, its NUL after it
      void *block = nullptr;
      if (mem_dup_block(c.text, &block, static_cast<size_t>(c.text[0]) + 1)) {
        slot->value.long_text = static_cast<LenString *>(block);
      } else {
        kind = CELL_ERROR;
        slot->value.error = 22;
      }
      break;
    }
  }
  slot->state = static_cast<uint8_t>((slot->state & ~CELL_KIND_MASK) | kind);
}

namespace {

// Where an array result spreads from the current cell: its extents along
// sheets, rows and columns, clipped at the sheet's edge and at the last
// sheet of the document.
struct SpillArea {
  WorksheetDocument *document;
  int16_t sheet, row, column;
  int first_position;  // the current sheet's tab position
  int sheets, rows, columns;
  bool three;  // three dimensions: the first extent runs over sheets
};

SpillArea spill_area(const ValueRecord *array) {
  const ArrayHead &head = array->array;
  SpillArea a = {current_document, current_sheet, current_row, current_column, 0, 1, 1, 1,
                 head.dims == 3};
  a.first_position = sheet_position(a.document, a.sheet);
  if (a.three) {
    a.sheets = std::max<int>(head.extent[0], 1);
    if (a.first_position >= 0) {
      a.sheets = std::min(a.sheets, doc_sheet_count(a.document) - a.first_position);
    }
  }
  const int row_extent = a.three ? head.extent[1] : head.extent[0];
  const int column_extent = head.dims == 1 ? 1 : (a.three ? head.extent[2] : head.extent[1]);
  a.rows = std::min(std::max(row_extent, 1), SHEET_LAST_ROW - a.row + 1);
  a.columns = std::min(std::max(column_extent, 1), SHEET_LAST_COLUMN - a.column + 1);
  return a;
}

// Calls visit(sheet, s, i, j) for every cell of the area but the current
// one (element s, i, j); stops when it returns false. False then.
template <typename Visit>
bool for_each_spilled_cell(const SpillArea &a, Visit visit) {
  for (int s = 0; s < a.sheets; s++) {
    const int sheet = s == 0 ? a.sheet : sheet_at_position(a.document, a.first_position + s);
    if (sheet < 0) break;
    for (int i = 0; i < a.rows; i++) {
      for (int j = 0; j < a.columns; j++) {
        if ((s != 0 || i != 0 || j != 0) && !visit(sheet, s, i, j)) return false;
      }
    }
  }
  return true;
}

// Whether every cell the array would spread over is free of formulas.
bool spill_meets_no_formula(const SpillArea &a) {
  return for_each_spilled_cell(a, [&a](int sheet, int, int i, int j) {
    const CellSlot *slot = cell_slot_find(a.document, sheet, a.row + i, a.column + j);
    return slot == nullptr || !cell_is_formula(slot->state);
  });
}

// Stores the elements of an array result other than the first into the
// cells of the area: as values, replacing what the cells held.
void spill_array(const SpillArea &a, const ValueRecord *array) {
  CurrentCellGuard cell;
  int last_row = a.row;
  int last_column = a.column;
  for_each_spilled_cell(a, [&](int sheet, int s, int i, int j) {
    uint16_t subs[ARRAY_MAX_DIMS] = {static_cast<uint16_t>(i), static_cast<uint16_t>(j), 0};
    if (a.three) {
      subs[0] = static_cast<uint16_t>(s);
      subs[1] = static_cast<uint16_t>(i);
      subs[2] = static_cast<uint16_t>(j);
    }
    ValueRecord element;
    val_array_get(array, subs, &element);
    const RangeRef target = {static_cast<int16_t>(a.row + i),
                             static_cast<int16_t>(a.row + i),
                             static_cast<int16_t>(a.column + j),
                             static_cast<int16_t>(a.column + j),
                             a.document,
                             static_cast<int16_t>(sheet),
                             static_cast<int16_t>(sheet)};
    store_cell_result(&target, &element, 0, 0);
    last_row = std::max(last_row, a.row + i);
    last_column = std::max(last_column, a.column + j);
    return true;
  });
  sheet_invalidate_range(a.document, a.sheet, a.row, last_row, a.column, last_column, 0,
                         kInvalidateOptions);
}

void store_error(CellSlot *slot, uint16_t code) {
  ValueRecord error = {};
  error.tag = VAL_ERROR;
  error.error = code;
  store_formula_result(slot, &error);
}

}  // namespace

void store_array_result(CellSlot *slot, const ValueRecord *array) {
  ValueRecord first;
  const uint16_t origin[ARRAY_MAX_DIMS] = {0, 0, 0};
  if (!val_array_get(array, origin, &first)) {
    ValueRecord empty_text = {};
    val_set_text_copy(&empty_text, nullptr);
    store_formula_result(slot, &empty_text);
    val_clear(&empty_text);
    return;
  }
  // A formula in the way keeps its place: the array goes nowhere and its
  // own cell says why. Values in the way are replaced, since the elements
  // stored by the last recalculation are plain values too.
  const SpillArea area = spill_area(array);
  // An area whose cells cannot fit in memory is refused before any is
  // looked at or made (a whole sheet's worth would take tens of gigabytes).
  const uint64_t cells = static_cast<uint64_t>(area.sheets) * area.rows * area.columns;
  if (!mem_bulk_fits(cells * CELL_STORED_BYTES)) {
    store_error(slot, ERR_OUT_OF_MEMORY);
    return;
  }
  if (!spill_meets_no_formula(area)) {
    store_error(slot, ERR_ARRAY_OVER_FORMULA);
    return;
  }
  store_formula_result(slot, &first);
  spill_array(area, array);
  // Other cells changed in the middle of the walk.
  walk_summary_invalidate();
}

void evaluate_cell() {
  evaluate_cell_slot(cell_slot_find(current_document, current_sheet, current_row, current_column));
}

void evaluate_cell_slot(CellSlot *slot) {
  CurrentCellGuard cell;
  WorksheetDocument *const document = cell.document;
  const int16_t sheet = cell.sheet;
  const int16_t row = cell.row;
  const int16_t column = cell.column;
  if (slot == nullptr || (slot->state & (CELL_FORMULA | CELL_ERASED)) != CELL_FORMULA) return;
  size_t length = 0;
  const uint8_t *code = doc_formula_code(document, slot->formula, &length);
  if (code == nullptr) return;
  recalc_cells_evaluated++;

  const uint32_t stamp = row_vector_stamp;
  ValueRecord *result = run_formula_code(code);
  // The evaluation may have made cells and moved the slot.
  if (row_vector_stamp != stamp) slot = cell_slot_find(document, sheet, row, column);
  const bool still_formula =
      slot != nullptr && (slot->state & (CELL_FORMULA | CELL_ERASED)) == CELL_FORMULA;
  if (result == nullptr) {
    if (still_formula) store_error(slot, ERR_OUT_OF_MEMORY);
    return;
  }
  cell.restore();
  // Storing may move the stack: the slot is found again by its index.
  const uint32_t at = vstack_index(result);
  if (still_formula) {
    if (result->tag == VAL_ARRAY) {
      store_array_result(slot, result);
    } else {
      store_formula_result(slot, result);
    }
  }
  result = vstack_at(at);
  vm_release_value(result);
  std::memset(result, 0, sizeof *result);
}
