// The DIF writer: the used range of the current sheet, one tuple per row
// and one value per column. Numbers go out in general form with a point,
// texts between double quotes with the quotes inside as they are (other
// programs read that form back whole, where some keep doubled quotes
// doubled), error values as other programs write them (#N/A...), every
// line ended by a line feed.
#include <charconv>
#include <cstring>

#include "docfile/export.h"
#include "foundation/format_text.h"
#include "foundation/intl.h"
#include "foundation/numtext.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"

namespace {

// Digits of the general form numbers are written in.
constexpr uint16_t DIF_NUMBER_DIGITS = 15;
// Format families below the dates are written in general form.
constexpr int DIF_FIRST_KEPT_FAMILY = 5;
// The longest value: a quoted text.
constexpr int DIF_VALUE_MAX = PSTR_MAX_LEN + 16;

struct DifLine {
  char text[DIF_VALUE_MAX + 32];
  int length;
};

void dif_append(DifLine *out, const char *text) {
  const size_t n = std::strlen(text);
  std::memcpy(out->text + out->length, text, n);
  out->length += static_cast<int>(n);
}

// Whether the text reads back whole as a number: a date or a time keeps
// its form, and such a text goes out as a string value.
bool dif_plain_number(const LenString *text) {
  const char *first = reinterpret_cast<const char *>(text + 1);
  double value = 0;
  const auto read = std::from_chars(first, first + text[0], value);
  return text[0] > 0 && read.ec == std::errc() && read.ptr == first + text[0];
}

// The value lines of the cell cell_lookup has loaded.
void dif_value(WorksheetDocument *document, int row, int column, DifLine *out) {
  CellImage &cell = cell_lookup_state.image;
  if (((cell.format >> 4) & 0x0f) < DIF_FIRST_KEPT_FAMILY)
    cell.format = static_cast<uint16_t>(cell.format & ~0x03ff);
  LenString text[PSTR_MAX_LEN + 2];
  const int flags = cell_to_foreign_text(document, cell_text_view_shows(document), text, -1, row,
                                         column, DIF_NUMBER_DIGITS);
  text[1 + text[0]] = 0;
  if ((flags & NUMFMT_RESULT_NUMBER) && dif_plain_number(text)) {
    dif_append(out, "0,");
    dif_append(out, reinterpret_cast<const char *>(text + 1));
    dif_append(out, "\nV\n");
    return;
  }
  dif_append(out, "1,0\n\"");
  std::memcpy(out->text + out->length, text + 1, text[0]);
  out->length += text[0];
  dif_append(out, "\"\n");
}

int dif_write_header(int rows, int columns) {
  char header[200];
  const int n = format_text(header, sizeof header,
                            "TABLE\n0,1\n\"\"\nVECTORS\n0,%d\n\"\"\nTUPLES\n0,%d\n\"\"\n"
                            "DATA\n0,0\n\"\"\n",
                            columns, rows);
  return export_write_bytes(reinterpret_cast<const uint8_t *>(header), n);
}

int dif_write_sheet(WorksheetDocument *document) {
  CurrentCellGuard position;
  current_document = document;
  current_sheet = document->current_sheet;
  sheet_used_range(1);
  const int last_row = used_last_row, last_column = used_last_col;
  IntlPointGuard point;
  if (!dif_write_header(last_row + 1, last_column + 1)) return 0;
  for (int row = 0; row <= last_row; row++) {
    DifLine line{};
    dif_append(&line, "-1,0\nBOT\n");
    for (int column = 0; column <= last_column; column++) {
      cell_lookup(document, current_sheet, row, column);
      dif_value(document, row, column, &line);
      if (!export_write_bytes(reinterpret_cast<const uint8_t *>(line.text), line.length)) return 0;
      line.length = 0;
    }
  }
  static const char end[] = "-1,0\nEOD\n";
  return export_write_bytes(reinterpret_cast<const uint8_t *>(end), sizeof end - 1);
}

}  // namespace

int write_dif(WorksheetDocument *document, const LenString *path) {
  return export_buffered(document, path, dif_write_sheet);
}
