#include "docfile/csv_formulas.h"

#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/value.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"

namespace {

// The formulas of one read: entered into its document in one bulk entry,
// begun at the first of them (a file without formulas is left as read).
struct CsvFormulas {
  WorksheetDocument *document;
  int entered;
  bool bulk;
};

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

// The import's hand-off of a field beginning with "=": entered as the
// cell's formula, or its error stored. 0 when neither could be stored.
int enter_field_formula(void *context, int sheet, int row, int column, const char *formula) {
  auto *formulas = static_cast<CsvFormulas *>(context);
  if (!formulas->bulk) entry_bulk_begin(formulas->document);
  formulas->bulk = true;
  pending_error.pending_code = 0;
  const RangeRef cell = one_cell(formulas->document, sheet, row, column);
  int stored = 1;
  if (enter_formula(cell, formula)) {
    formulas->entered++;
  } else {
    stored = store_entry_error(cell);
  }
  entry_release_held(nullptr);
  return stored;
}

// Every formula entered is registered with dependency tracking and
// computed, with the document's first sheet current.
void compute_entered(WorksheetDocument *document) {
  CurrentCellGuard position;
  current_document = document;
  current_sheet = static_cast<int16_t>(document->sheets[0].sheet_id);
  doc_deps_state(document) = DEPS_REBUILD;
  doc_recalc_requested(document) = 1;
  recalculate(1);
}

}  // namespace

int csv_import_cells(ImportLineSource source, const TextImportOptions *options) {
  CsvFormulas formulas{current_document, 0, false};
  const ImportFormulaSink sink{enter_field_formula, &formulas};
  const int read = import_text_cells(source, options, &sink);
  // A read that failed ends its bulk entry too: the next entry anywhere
  // must not take this document's rules.
  if (formulas.bulk) entry_bulk_end(formulas.document);
  if (read && formulas.entered > 0) compute_entered(formulas.document);
  return read;
}
