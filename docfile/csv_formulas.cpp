#include "docfile/csv_formulas.h"

#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "foundation/value.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"

namespace {

// The one cell at (row, column) of the sheet.
RangeRef one_cell(WorksheetDocument *document, int sheet, int row, int column) {
  const auto r = static_cast<int16_t>(row), c = static_cast<int16_t>(column),
             s = static_cast<int16_t>(sheet);
  return {r, r, c, c, document, s, s};
}

// Enters `formula`, which begins with "=", into the cell.
int enter_formula(const RangeRef &cell, const char *formula) {
  EntryRequest request{};
  request.range = cell;
  request.formula = formula;
  return enter_cell(&request);
}

// A formula that cannot be entered (it does not compile, or names one
// document too many for the table of links) leaves the error it posted in
// its cell, and the rest of the file is read. False when even that fails.
int store_entry_error(const RangeRef &cell) {
  ValueRecord error{};
  error.tag = VAL_ERROR;
  // An entry refused without a word gives the error of a formula that
  // does not compile.
  const int posted = pending_error.pending_code;
  error.error = static_cast<uint16_t>(posted != 0 ? posted : ERR_SYNTAX);
  pending_error.pending_code = 0;
  return store_cell_result(&cell, &error, 0, 0);
}

// The text of the cell in `slot` when it is a text beginning with "=",
// copied into `formula` (the entry overwrites the cell).
bool formula_text_of_cell(const CellSlot *slot, char formula[PSTR_MAX_LEN + 1]) {
  if (slot->state & CELL_ERASED) return false;
  const int kind = cell_kind(slot->state);
  if (kind != CELL_SHORT_TEXT && kind != CELL_LONG_TEXT) return false;
  CellImage cell{};
  cell_unpack(slot, &cell);
  const LenString *text = cell_image_text(&cell);
  if (text == nullptr || text[0] == 0 || text[1] != '=') return false;
  pstr_to_c_buf(text, formula);
  return true;
}

// The first column from `from` to `last` of the row whose cell is a text
// beginning with "=", its text copied into `formula`; -1 when there is
// none. The row's slots are read in place, column by column; a caller
// that entered a formula asks again, as the entry may move them.
int next_formula_column(const WorksheetDocument *document, int sheet, int row, int from, int last,
                        char formula[PSTR_MAX_LEN + 1]) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  if (record == nullptr || row > record->last_row || record->rows[row] == nullptr) return -1;
  const RowVector *vector = record->rows[row];
  const int end = vector->last < last ? vector->last : last;
  const int start = from > vector->first ? from : vector->first;
  const CellSlot *slot = row_slots(vector) + (start - vector->first);
  for (int column = start; column <= end; column++, slot++) {
    // Texts alone are looked at: kinds 2 and 3, not erased.
    const unsigned kind = slot->state & (CELL_KIND_MASK | CELL_ERASED);
    if (kind - CELL_SHORT_TEXT <= 1u && formula_text_of_cell(slot, formula)) return column;
  }
  return -1;
}

}  // namespace

int csv_enter_formulas(WorksheetDocument *document) {
  if (document->sheet_count == 0) return 0;
  const int sheet = document->sheets[0].sheet_id;
  CurrentCellGuard position;
  current_document = document;
  current_sheet = static_cast<int16_t>(sheet);
  sheet_used_range(1);
  int entered = 0;
  bool bulk = false;  // a file without formulas is left as it was read
  for (int row = 0; row <= used_last_row && entered >= 0; row++) {
    char formula[PSTR_MAX_LEN + 1];
    for (int column = next_formula_column(document, sheet, row, 0, used_last_col, formula);
         column >= 0 && entered >= 0;
         column = next_formula_column(document, sheet, row, column + 1, used_last_col, formula)) {
      if (!bulk) entry_bulk_begin(document);
      bulk = true;
      pending_error.pending_code = 0;
      const RangeRef cell = one_cell(document, sheet, row, column);
      if (enter_formula(cell, formula)) {
        entered++;
      } else if (!store_entry_error(cell)) {
        entered = -1;
      }
      entry_release_held(nullptr);
    }
  }
  if (bulk) entry_bulk_end(document);
  if (entered > 0) {
    // Every formula is registered with dependency tracking and computed.
    doc_deps_state(document) = DEPS_REBUILD;
    doc_recalc_requested(document) = 1;
    recalculate(1);
  }
  return entered;
}
