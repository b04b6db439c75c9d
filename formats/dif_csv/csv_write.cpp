// Comma-separated text of a range: one line per row, cells by their
// display text, ended by a line feed. A number whose display text reads
// back as another value (a rounded picture, thousands separators) or as
// currency goes out with its full value instead, so that nothing the user
// typed is lost and other programs read it; a formula gives its value unless the document shows
// formulas. A field is quoted when it is a text or holds a comma, a
// double quote or a line break (a number with a decimal comma too); quotes
// inside are doubled. Error values go out as other programs write them
// (#N/A...). Long fields go out in pieces, never cut.
#include "data/messages.h"
#include "formats/foreign_writers.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/numtext.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/document.h"
#include "sheet/format_family.h"
#include "sheet/text_import.h"

namespace {

// Digits of the general number form of the cells' texts.
constexpr uint16_t CSV_NUMBER_DIGITS = 15;

bool csv_is_text(uint8_t state) {
  const int kind = cell_kind(state);
  return !(state & CELL_ERASED) &&
         (kind == CELL_SHORT_TEXT || kind == CELL_LONG_TEXT || kind == CELL_DATUM);
}

bool csv_needs_quotes(const LenString *text) {
  for (int i = 1; i <= text[0]; i++) {
    if (text[i] == ',' || text[i] == '"' || text[i] == '\r' || text[i] == '\n') return true;
  }
  return false;
}

// A number shown as `text` keeps that text when reading the file back
// gives the same value and no currency (other programs take a currency
// sign for a separator); otherwise its shortest exact digits replace it.
void csv_keep_value(const CellImage &cell, LenString *text) {
  if (cell_kind(cell.state) != CELL_NUMBER || (cell.state & CELL_ERASED)) return;
  text[text[0] + 1] = 0;  // the reader takes a NUL-ended text
  CellImage read_back = cell;
  read_back.format = 0;
  if (text_typed_field(text, &read_back) && read_back.value.number == cell.value.number &&
      format_family(read_back.format) != FAMILY_CURRENCY)
    return;
  real_to_exact_pstr(text, cell.value.number);
}

// Collects a field's bytes and hands them on in LenStrings.
struct CsvPieces {
  ExportTextSink sink;
  LenString piece[PSTR_MAX_LEN + 2];
  bool ok;
};

void csv_put(CsvPieces *out, LenString c) {
  if (out->piece[0] == PSTR_MAX_LEN) {
    out->ok = out->ok && out->sink(out->piece) != 0;
    out->piece[0] = 0;
  }
  out->piece[1 + out->piece[0]++] = c;
}

// The field of the cell cell_lookup has loaded, then "," or a line feed.
bool csv_field(CsvPieces *out, WorksheetDocument *document, int sheet, int row, int column,
               bool last) {
  LenString text[PSTR_MAX_LEN + 2];
  const CellImage cell = cell_lookup_state.image;
  const uint16_t shown = cell_text_view_shows(document);
  cell_to_foreign_text(document, shown, text, sheet, row, column, CSV_NUMBER_DIGITS);
  if (shown || !cell_is_formula(cell.state)) csv_keep_value(cell, text);
  const bool quoted = csv_is_text(cell.state) || csv_needs_quotes(text);
  out->piece[0] = 0;
  if (quoted) csv_put(out, '"');
  for (int i = 1; i <= text[0]; i++) {
    if (text[i] == '"') csv_put(out, '"');
    csv_put(out, text[i]);
  }
  if (quoted) csv_put(out, '"');
  csv_put(out, last ? '\n' : ',');
  out->ok = out->ok && out->sink(out->piece) != 0;
  return out->ok;
}

}  // namespace

int write_csv(int first_row, int last_row, int first_column, int last_column,
              WorksheetDocument *document, int sheet, ExportTextSink sink) {
  if (sheet < 0) sheet = document->current_sheet;
  CsvPieces out{sink, {0}, true};
  for (int row = first_row; row <= last_row; row++) {
    for (int column = first_column; column <= last_column; column++) {
      cell_lookup(document, sheet, row, column);
      if (!csv_field(&out, document, sheet, row, column, column == last_column)) return 0;
    }
    if (foundation_hooks.poll_interrupt()) {
      report_error(ERR_INTERRUPTED);
      return 0;
    }
  }
  return 1;
}
