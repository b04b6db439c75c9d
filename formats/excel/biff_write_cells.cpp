// The cell records of the Excel 5 writer and the external references its
// formulas need. Error values become the Excel errors an Excel import
// reads as them, #VALUE! where none does; texts are cut to the 255
// characters Excel 5 holds.
#include <cstring>

#include "formats/excel/biff_encode.h"
#include "formats/excel/biff_import.h"
#include "formats/excel/biff_write.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/range_walk.h"

namespace {

// The text of a text cell (kinds 2, 3 and 6) and its length, cut.
const char *cell_text(const CellImage &image, int *length) {
  if (cell_kind(image.state) == CELL_DATUM) {
    const char *datum = image.value.datum != nullptr ? image.value.datum : "";
    const size_t n = std::strlen(datum);
    *length = n < XLW_TEXT_MAX ? static_cast<int>(n) : XLW_TEXT_MAX;
    return datum;
  }
  const LenString *text = cell_image_text(&image);
  *length = text != nullptr ? text[0] : 0;
  return text != nullptr ? reinterpret_cast<const char *>(text + 1) : "";
}

void cell_header(int xf) {
  xlw_begin();
  xlw_u16(range_iter.row);
  xlw_u16(range_iter.column);
  xlw_u16(xf);
}

int label(int xf, const void *text, int length) {
  cell_header(xf);
  if (length > XLW_TEXT_MAX) length = XLW_TEXT_MAX;
  xlw_u16(length);
  xlw_bytes(text, length);
  return xlw_emit(BIFF_REC_LABEL);
}

bool text_kind(int kind) {
  return kind == CELL_SHORT_TEXT || kind == CELL_LONG_TEXT || kind == CELL_DATUM;
}

// FORMULA with the cell's result, and STRING after a text result; the
// fallback text as a LABEL.
int formula(int xf, const CellImage &image) {
  current_row = range_iter.row;
  current_column = range_iter.column;
  if (!excel_formula_tokens(image.formula)) return 0;
  if (excel_tokens.fallback) return label(xf, excel_tokens.bytes, excel_tokens.length);
  const int kind = cell_kind(image.state);
  cell_header(xf);
  if (kind == CELL_NUMBER) {
    xlw_double(image.value.number);
  } else {
    // Errors carry their code; texts and results without a value are an
    // (empty) string whose STRING record follows.
    const uint8_t result[8] = {
        static_cast<uint8_t>(kind == CELL_ERROR ? 2 : 0),
        0,
        static_cast<uint8_t>(kind == CELL_ERROR ? biff_excel_error_code(image.value.error) : 0),
        0,
        0,
        0,
        0xFF,
        0xFF};
    xlw_bytes(result, 8);
  }
  xlw_u16(2 | (excel_tokens.always_calc ? 1 : 0));
  xlw_u16(0);
  xlw_u16(0);
  xlw_u16(excel_tokens.length);
  xlw_bytes(excel_tokens.bytes, excel_tokens.length);
  if (!xlw_emit(BIFF_REC_FORMULA)) return 0;
  if (kind == CELL_NUMBER || kind == CELL_ERROR) return 1;
  int length = 0;
  const char *text = text_kind(kind) ? cell_text(image, &length) : "";
  xlw_begin();
  xlw_u16(length);
  xlw_bytes(text, length);
  return xlw_emit(BIFF_REC_STRING);
}

int cell_step() {
  const CellImage image = range_iter.cell;  // the formula encoder looks cells up
  const int xf = reinterpret_cast<uint16_t *>(xlw.cell_xfs.data)[xlw.cell_counter++];
  if (cell_is_formula(image.state)) return formula(xf, image);
  int length = 0;
  switch (cell_kind(image.state)) {
    case CELL_BLANK:
      cell_header(xf);
      return xlw_emit(BIFF_REC_BLANK);
    case CELL_ERROR:
      cell_header(xf);
      xlw_byte(biff_excel_error_code(image.value.error));
      xlw_byte(1);
      return xlw_emit(BIFF_REC_BOOLERR);
    case CELL_NUMBER:
      cell_header(xf);
      xlw_double(image.value.number);
      return xlw_emit(BIFF_REC_NUMBER);
    default: {
      const char *text = cell_text(image, &length);
      return label(xf, text, length);
    }
  }
}

// External references

int collect_step() { return excel_collect_externs(); }

int scan_formulas(int first, int last) {
  for (int n = first; n <= last; n++) {
    if (!range_walk_saved(xlw_sheet_range(n), WALK_FORMULAS, collect_step, nullptr)) return 0;
  }
  return 1;
}

int extern_name(const LenString *name) {
  xlw_begin();
  xlw_u16(0);
  xlw_u16(0);
  xlw_u16(0);
  xlw_pstr(name);
  xlw_u16(0);
  return xlw_emit(BIFF_REC_EXTERNNAME);
}

// EXTERNSHEET of a document or sheet name with its kind byte.
int extern_sheet(int kind, const LenString *name) {
  xlw_begin();
  xlw_byte(name[0] + 1);
  xlw_byte(kind);
  xlw_bytes(name + 1, name[0]);
  return xlw_emit(BIFF_REC_EXTERNSHEET);
}

int extern_records() {
  const ExcelExternLists &x = excel_externs;
  const WorksheetDocument *d = xlw.document;
  const int k = d->link_count + x.sheet_count + (x.addin_count > 0 ? 1 : 0);
  if (k > 0 && !xlw_emit_words(BIFF_REC_EXTERNCOUNT, {k})) return 0;
  for (int i = 0; i < d->link_count; i++) {
    static const LenString none[1] = {0};
    const LenString *name = d->links[i].name != nullptr ? d->links[i].name : none;
    if (!extern_sheet(0x01, name)) return 0;
    for (int j = 0; i < x.link_count && x.names != nullptr && j < x.name_counts[i]; j++)
      if (!extern_name(x.names[i][j])) return 0;
  }
  if (x.addin_count > 0) {
    xlw_begin();
    xlw_byte(1);
    xlw_byte(':');
    if (!xlw_emit(BIFF_REC_EXTERNSHEET)) return 0;
    for (int j = 0; j < x.addin_count; j++)
      if (!extern_name(x.addins[j])) return 0;
  }
  for (int i = 0; i < x.sheet_count; i++) {
    const LenString *entry = x.sheets[i];
    if (entry[0] > 0 && entry[1] == '[') {
      xlw_begin();
      xlw_pstr(entry);
      if (!xlw_emit(BIFF_REC_EXTERNSHEET)) return 0;
    } else if (!extern_sheet(0x03, entry)) {
      return 0;
    }
  }
  return 1;
}

}  // namespace

int xlw_write_cells(int n) { return xlw_walk_sheet(n, cell_step); }

int xlw_write_externs(int first, int last) {
  return scan_formulas(first, last) && extern_records();
}
