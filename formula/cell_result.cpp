// Evaluating one formula cell and storing its result (declared in
// formula/dep_walk.h).
#include <algorithm>
#include <cassert>
#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/dep_walk.h"
#include "formula/interpreter.h"
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheetwin/repaint.h"

namespace {

constexpr uint16_t kInvalidateOptions = 118;

// What a value comes to in a cell.
struct CellContent {
  int kind;  // CELL_SHORT_TEXT, CELL_ERROR or CELL_NUMBER
  double number;
  uint16_t error;
  const LenString *text;  // kinds 2 and 3: borrowed
};

CellContent content_of(const ValueRecord *value) {
  static const LenString kEmptyText[1] = {0};
  CellContent c = {CELL_NUMBER, 0.0, 0, nullptr};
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
    default: {
      // References, empty values and the rest: what they come to as a
      // number, or the error their coercion leaves.
      ValueRecord copy = *value;
      if (val_fetch_numbers(&copy, 1)) {
        c.number = vm_num_args[0];
      } else {
        c.kind = CELL_ERROR;
        c.error = copy.tag == VAL_ERROR ? static_cast<uint16_t>(copy.error) : 3;
      }
      return c;
    }
  }
}

bool same_content(const CellSlot *slot, const CellContent &c) {
  const int kind = cell_kind(slot->state);
  if (c.kind == CELL_NUMBER) {
    return kind == CELL_NUMBER &&
           std::memcmp(&slot->payload.ext->value.number, &c.number, sizeof c.number) == 0;
  }
  if (c.kind == CELL_ERROR) return kind == CELL_ERROR && slot->payload.ext->value.error == c.error;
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
                             CELL_COLUMN_MAX, 0, kInvalidateOptions);
    }
  }
  CellExtRecord *record = slot->payload.ext;
  if (c.kind == CELL_NUMBER && old_kind == CELL_NUMBER) {
    record->value.number = c.number;
    return;
  }
  if (old_kind == CELL_LONG_TEXT) mem_free_and_null(&record->value.long_text);
  if (old_kind == CELL_DATUM) {
    mem_free_and_null(&record->value.datum);
    record->extra = 0;
  }
  int kind = c.kind;
  std::memset(&record->value, 0, sizeof record->value);
  switch (kind) {
    case CELL_NUMBER:
      record->value.number = c.number;
      break;
    case CELL_ERROR:
      record->value.error = c.error;
      break;
    case CELL_SHORT_TEXT: {
      CellImage image = {};
      cell_image_set_short_text(&image, c.text);
      record->value = image.value;
      record->extra = image.extra;
      break;
    }
    default: {  // a long text gets a block of its own, its NUL after it
      void *block = nullptr;
      if (mem_dup_block(c.text, &block, static_cast<size_t>(c.text[0]) + 1)) {
        record->value.long_text = static_cast<LenString *>(block);
      } else {
        kind = CELL_ERROR;
        record->value.error = 22;
      }
      break;
    }
  }
  slot->state = static_cast<uint8_t>((slot->state & ~CELL_KIND_MASK) | kind);
}

namespace {

// Stores the elements of an array result other than the first into the
// cells below and to the right of the current cell, on the sheets after
// it for three dimensions. Only cells inside the sheet and sheets that
// exist are written: the rest of the array is dropped.
void spill_array(const ValueRecord *array) {
  WorksheetDocument *const document = current_document;
  const int16_t sheet = current_sheet;
  const int16_t row = current_row;
  const int16_t column = current_column;
  const ArrayHead &head = array->array;
  const bool three = head.dims == 3;
  const int first_position = sheet_position(document, sheet);
  // Extents along sheets, rows and columns, clipped at the sheet's edge.
  int sheets = three ? std::max<int>(head.extent[0], 1) : 1;
  if (three && first_position >= 0) {
    sheets = std::min(sheets, doc_sheet_count(document) - first_position);
  }
  const int row_extent = three ? head.extent[1] : head.extent[0];
  const int column_extent = head.dims == 1 ? 1 : (three ? head.extent[2] : head.extent[1]);
  const int rows = std::min(std::max(row_extent, 1), SHEET_LAST_ROW - row + 1);
  const int columns = std::min(std::max(column_extent, 1), CELL_COLUMN_MAX - column + 1);
  int last_row = row;
  int last_column = column;
  for (int s = 0; s < sheets; s++) {
    const int target_sheet = s == 0 ? sheet : sheet_at_position(document, first_position + s);
    if (target_sheet < 0) break;
    for (int i = 0; i < rows; i++) {
      for (int j = 0; j < columns; j++) {
        if (s == 0 && i == 0 && j == 0) continue;
        uint16_t subs[ARRAY_MAX_DIMS] = {0, 0, 0};
        if (three) {
          subs[0] = static_cast<uint16_t>(s);
          subs[1] = static_cast<uint16_t>(i);
          subs[2] = static_cast<uint16_t>(j);
        } else {
          subs[0] = static_cast<uint16_t>(i);
          subs[1] = static_cast<uint16_t>(j);
        }
        ValueRecord element;
        val_array_get(array, subs, &element);
        const RangeRef target = {static_cast<int16_t>(row + i),
                                 static_cast<int16_t>(row + i),
                                 static_cast<int16_t>(column + j),
                                 static_cast<int16_t>(column + j),
                                 document,
                                 static_cast<int16_t>(target_sheet),
                                 static_cast<int16_t>(target_sheet)};
        store_cell_result(&target, &element, 0, 0);
        last_row = std::max(last_row, row + i);
        last_column = std::max(last_column, column + j);
      }
    }
  }
  sheet_invalidate_range(document, sheet, row, last_row, column, last_column, 0,
                         kInvalidateOptions);
  current_document = document;
  current_sheet = sheet;
  current_row = row;
  current_column = column;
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
  store_formula_result(slot, &first);
  spill_array(array);
}

void evaluate_cell() {
  WorksheetDocument *const document = current_document;
  const int16_t sheet = current_sheet;
  const int16_t row = current_row;
  const int16_t column = current_column;
  CellSlot *slot = cell_slot_find(document, sheet, row, column);
  if (slot == nullptr || (slot->state & (CELL_FORMULA | CELL_ERASED)) != CELL_FORMULA) return;
  size_t length = 0;
  const uint8_t *code = doc_formula_code(document, slot->payload.ext->formula, &length);
  if (code == nullptr) return;
  recalc_cells_evaluated++;

  // The stack may not exist yet: make room first, then take the top's index.
  if (!vstack_reserve(2) || vstack_push(vm_sp) == nullptr) {
    ValueRecord failed = {};
    failed.tag = VAL_ERROR;
    failed.error = 21;
    store_formula_result(slot, &failed);
    return;
  }
  const uint32_t base = vstack_index(vm_sp);
  const uint8_t *const saved_pc = vm_pc;
  vm_pc = code;
  run_bytecode();
  vm_pc = saved_pc;
  vm_sp = vstack_at(base);
  current_document = document;
  current_sheet = sheet;
  current_row = row;
  current_column = column;

  ValueRecord *result = vstack_at(base + 1);
  slot = cell_slot_find(document, sheet, row, column);
  if (slot != nullptr && (slot->state & (CELL_FORMULA | CELL_ERASED)) == CELL_FORMULA) {
    if (result->tag == VAL_ARRAY) {
      store_array_result(slot, result);
    } else {
      store_formula_result(slot, result);
    }
  }
  result = vstack_at(base + 1);
  vm_release_value(result);
  std::memset(result, 0, sizeof *result);
}
