// The end of a BIFF5/8 import: below the last sheet's cells go the page
// header and footer texts (the page bands point at them) and the names
// that could not be defined, as text (unless the caller keeps the cells as
// the workbook has them); then the document is recalculated
// once, in dependency order.
#include <algorithm>
#include <iterator>

#include "formats/excel/biff_loop_impl.h"
#include "formats/excel/biff_records.h"
#include "formats/excel/excel_read_switches.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/sheets.h"

namespace {

// Page bands whose text comes from cells.
constexpr uint8_t kBandSourceCells = 6;

// Stores `text` at the current cell and moves one row down. False when
// the cell cannot be stored; past the sheet's last row nothing is stored.
bool store_below(ExcelReader *r, const LenString *text) {
  if (current_row > SHEET_LAST_ROW || current_row < 0) return true;
  CellImage image{};
  if (!biff_store_text_cell(r, &image, text)) return false;
  current_row++;
  return true;
}

bool store_band(ExcelReader *r, const LenString *text, PageBand *band) {
  if (text == nullptr) return true;
  const int16_t row = current_row, column = current_column;
  if (!store_below(r, text)) return false;
  std::fill(std::begin(band->source), std::end(band->source), 0);
  band->source[0] = band->source[1] = row;
  band->source[2] = band->source[3] = column;
  band->kind = kBandSourceCells;
  return true;
}

// "name:definition", cut to 255 characters.
void name_text(const BiffNameEntry &entry, LenString *out) {
  out[0] = 0;
  pstr_append(out, entry.name);
  LenString colon[2] = {1, ':'};
  pstr_append(out, colon);
  pstr_append(out, entry.definition);
}

bool store_undefined_names(ExcelReader *r) {
  for (int i = 0; i < r->state.name_count; i++) {
    const BiffNameEntry &entry = r->state.names[i];
    if (entry.reference_flag != 0 || entry.name == nullptr || entry.definition == nullptr ||
        entry.definition[0] == 0)
      continue;
    LenString text[PSTR_MAX_LEN + 1];
    name_text(entry, text);
    if (!store_below(r, text)) return false;
  }
  return true;
}

}  // namespace

int biff_end_of_import(ExcelReader *r) {
  WorksheetDocument *document = r->document;
  current_document = document;
  current_sheet = document->current_sheet;
  current_row = static_cast<int16_t>(r->loop->last_cell_row < 0 ? 0 : r->loop->last_cell_row + 1);
  current_column = r->loop->dim_first_column < 0 ? 0 : r->loop->dim_first_column;
  if (!store_band(r, r->run->page_header, &document->header_band) ||
      !store_band(r, r->run->page_footer, &document->footer_band))
    return 0;
  if (!biff_decode_pending_names(r)) return 0;
  if (excel_read_switches.names_as_cells && !store_undefined_names(r)) return 0;
  // WINDOW1 came before the sheets: a tab the workbook lacks selects the
  // first.
  int *selected = r->run->selected_sheet;
  if (selected != nullptr && *selected >= doc_sheet_count(document)) *selected = 0;
  return recalc_after_import(document);
}
