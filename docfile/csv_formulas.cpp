#include "docfile/csv_formulas.h"

#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/pstring.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"

namespace {

// Enters `formula`, which begins with "=", into the cell.
int enter_formula(WorksheetDocument *document, int sheet, int row, int column,
                  const char *formula) {
  EntryRequest request{};
  request.range = {static_cast<int16_t>(row),
                   static_cast<int16_t>(row),
                   static_cast<int16_t>(column),
                   static_cast<int16_t>(column),
                   document,
                   static_cast<int16_t>(sheet),
                   static_cast<int16_t>(sheet)};
  request.formula = formula;
  return enter_cell(&request);
}

// The text of the looked-up cell when it is a text beginning with "=",
// copied into `formula` (the entry overwrites the looked-up cell).
bool formula_text_of_cell(char formula[PSTR_MAX_LEN + 1]) {
  const CellImage cell = cell_lookup_state.image;
  const int kind = cell.state & CELL_KIND_MASK;
  if (kind != CELL_SHORT_TEXT && kind != CELL_LONG_TEXT) return false;
  const LenString *text = cell_image_text(&cell);
  if (text == nullptr || text[0] == 0 || text[1] != '=') return false;
  pstr_to_c_buf(text, formula);
  return true;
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
    for (int column = 0; column <= used_last_col && entered >= 0; column++) {
      cell_lookup(document, sheet, row, column);
      char formula[PSTR_MAX_LEN + 1];
      if (!formula_text_of_cell(formula)) continue;
      if (!bulk) entry_bulk_begin(document);
      bulk = true;
      entered = enter_formula(document, sheet, row, column, formula) ? entered + 1 : -1;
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
