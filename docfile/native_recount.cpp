// The per-cell recounts of the table compaction, as range-walker steps
// over the document the walk names: the first counts the uses of formula
// records, the second counts every use again and repairs damaged cells
// and dangling formula and style indexes, each repair shown as a recovery
// notice the user may stop at.
#include "data/messages.h"
#include "docfile/compact_tables_impl.h"
#include "docfile/native_reader.h"
#include "docfile/native_reader_impl.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/range_walk.h"
#include "sheet/reference_text.h"

namespace {

// The walked cell's reference, with its sheet's name, for a notice.
void walked_cell_text(LenString *out) {
  cell_ref_text(out, range_iter.sheet, range_iter.row, range_iter.column,
                REF_FIRST_SHEET_NAMED | REF_FIRST_ROW_ABS | REF_FIRST_COL_ABS, REF_STYLE_A1);
}

// Empties a damaged cell without touching the counts being rebuilt: its
// own text or datum go.
void empty_damaged_cell(CellSlot *slot) {
  if (cell_kind(slot->state) == CELL_LONG_TEXT) mem_free_and_null(&slot->value.long_text);
  if (cell_kind(slot->state) == CELL_DATUM) mem_free_and_null(&slot->value.datum);
  const CellSlot empty{};
  cell_slot_move_content(slot, &empty);
}

// Counts the formula use of the walked cell for the record, its sheet and
// the document; a missing record costs the cell its formula (notice 1363).
int check_formula(WorksheetDocument *document, CellSlot *slot) {
  uint16_t index = slot->formula;
  FormulaRecord *record = formula_record(document, index);
  if (record != nullptr) {
    record->use_count++;
    document->formula_cell_count++;
    if (range_iter.sheet < document->sheet_index_count)
      document->sheet_index[range_iter.sheet].formula_cell_count++;
    return 1;
  }
  slot->state &= static_cast<uint8_t>(~CELL_FORMULA);
  LenString cell[REF_TEXT_SIZE];
  walked_cell_text(cell);
  return compact_notice(MSG_CELL_FORMULA_MISSING, static_cast<int>(index), cell);
}

// Counts the style use of the walked cell; a style that is missing or has
// no font becomes the default style (notice 1362).
int check_style(WorksheetDocument *document, CellSlot *slot) {
  uint16_t *style = &slot->style;
  bool valid = *style < document->format_count && document->formats[*style].font_name != nullptr;
  int missing = *style;
  if (!valid) *style = 0;
  if (document->formats != nullptr && document->format_count > 0)
    document->formats[*style].ref_count++;
  if (cell_kind(slot->state) > CELL_BLANK) native_drop_missing_picture(document, slot);
  if (valid) return 1;
  LenString cell[REF_TEXT_SIZE];
  walked_cell_text(cell);
  return compact_notice(MSG_CELL_STYLE_MISSING, cell, missing);
}

}  // namespace

int count_cell_formula_use() {
  const CellImage &cell = range_iter.cell;
  if (cell_kind(cell.state) > CELL_BLANK && cell_is_formula(cell.state)) {
    FormulaRecord *record = formula_record(range_iter.range.document, cell.formula);
    if (record != nullptr) record->use_count++;
  }
  return 1;
}

int check_cell_after_recovery() {
  WorksheetDocument *document = range_iter.range.document;
  CellSlot *slot = range_iter.slot;
  if (slot->state & CELL_ERASED) {
    empty_damaged_cell(slot);
    LenString cell[REF_TEXT_SIZE];
    walked_cell_text(cell);
    return compact_notice(MSG_CELL_DAMAGED, cell);
  }
  if (cell_kind(slot->state) > CELL_BLANK && cell_is_formula(slot->state) &&
      !check_formula(document, slot)) {
    return 0;
  }
  if (cell_kind(slot->state) == CELL_EMPTY) return 1;
  return check_style(document, slot);
}
