// The names and cell records of a 1-2-3 file being written.
#include <cmath>
#include <cstring>

#include "data/messages.h"
#include "formats/lotus/lotus_charset.h"
#include "formats/lotus/lotus_format.h"
#include "formats/lotus/lotus_write_impl.h"
#include "formula/compile_state.h"
#include "formula/lister.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/format_family.h"
#include "sheet/format_table.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/row_table.h"

namespace {

// Turns the current document's names and the current sheet's cells into binary records, which go
// out through lotus_put_record. Names and cells have separate entry points, and both stop at the
// first false from a helper, which means a failed write or a cancelled export. For cells, a lookup
// fills a shared state, the format byte is derived, and the cell's kind picks the record. A
// formula that cannot be encoded falls back to the label path, so its text still reaches the file.
constexpr int NAME_BYTES = 16;
constexpr int NAME_KEPT = 15;
constexpr int LABEL_MAX = 240;
constexpr uint8_t LABEL_FORMAT = 0x7F;

// The bounds are inclusive and come from the shared write state, so that state must be set up
// before names are written. A range in another document fails even when its coordinates would fit.
bool name_fits(const RangeRef &range, const WorksheetDocument *d) {
  const LotusWriteState &s = lotus_write_state;
  return range.document == d && range.first_row >= 0 && range.last_row <= s.row_limit &&
         range.first_column >= 0 && range.last_column <= s.last_column;
}

// True means "carry on", not "written": a name that does not resolve to a range is passed over
// silently, and one whose range does not fit is left out if the user lets the export continue.
bool write_name(LotusWriter *w, int index) {
  WorksheetDocument *d = current_document;
  if (name_resolve_range(d, index) < 0) return true;
  const RangeRef range = name_range.range;
  LenString name[PSTR_MAX_LEN + 2];
  pstr_copy_n(name, name_record_text(d->names[index]), PSTR_MAX_LEN);
  // The name field has 16 bytes and the last must stay zero, so 15 characters pass untouched while
  // a name of 20 is reported and then cut to 15. Shortening the length byte is enough, as the copy
  // below goes by it.
  if (name[0] >= NAME_BYTES) {
    if (!lotus_write_problem(MSG_LOTUS_NAME_LONG, name)) return false;
    name[0] = NAME_KEPT;
  }
  if (!name_fits(range, d)) return lotus_write_problem(MSG_LOTUS_NAME_RANGE, name);
  // The zeroed buffer pads short names up to offset 16, where the four corner numbers begin.
  uint8_t data[25] = {};
  for (int i = 0; i < name[0]; i++) data[i] = lotus_char_from_internal(name[1 + i]);
  lotus_put_i16(data + 16, range.first_column);
  lotus_put_i16(data + 18, range.first_row);
  lotus_put_i16(data + 20, range.last_column);
  lotus_put_i16(data + 22, range.last_row);
  const bool wk1 = lotus_write_state.variant != 0;
  // 0 for a single cell, 1 for a larger range. The byte belongs to the 25-byte type 71 record; the
  // type 11 record is sent with length 24 and so leaves it out.
  data[24] = range.first_row != range.last_row || range.first_column != range.last_column;
  return lotus_put_record(w, wk1 ? 71 : 11, data, wk1 ? 25 : 24);
}

// The first five bytes of a cell record.
void cell_head(uint8_t *data, uint8_t format, int row, int column) {
  data[0] = format;
  lotus_put_i16(data + 1, column);
  lotus_put_i16(data + 3, row);
}

// Label records ignore the cell's number format: the byte is LABEL_FORMAT, plus the protection bit
// for a locked cell. Formulas that could not be encoded come here too, with a left-align prefix.
bool write_label(LotusWriter *w, const CellImage &cell, int row, int column, char prefix,
                 const LenString *text) {
  uint8_t data[5 + LABEL_MAX];
  const bool locked = (cell.state & CELL_LOCKED) != 0;
  cell_head(data, locked ? LABEL_FORMAT | LOTUS_FORMAT_PROTECTED : LABEL_FORMAT, row, column);
  int n = 0;
  data[5 + n++] = static_cast<uint8_t>(prefix);
  // LABEL_MAX counts the prefix and the closing zero, so at most 238 characters of text are kept
  // and longer text is cut without a report. The check on n also keeps the writes inside data.
  for (int i = 1; i <= text[0] && n < LABEL_MAX - 1; i++)
    data[5 + n++] = lotus_char_from_internal(text[i]);
  data[5 + n++] = 0;
  return lotus_put_record(w, 15, data, 5 + n);
}

char label_prefix(uint16_t format) {
  switch (format & CELL_ALIGN_MASK) {
    case CELL_ALIGN_RIGHT:
      return '"';
    case CELL_ALIGN_CENTRE:
      return '^';
    default:
      return '\'';
  }
}

bool write_number(LotusWriter *w, uint8_t format, int row, int column, double value) {
  uint8_t data[13];
  cell_head(data, format, row, column);
  // Whole numbers in the 16-bit range take the short type 13 record: 3 needs 7 bytes, while 2.5
  // and 40000 need the 13 bytes of type 14. The range test must come before the cast, which is
  // undefined for values an int cannot hold.
  if (value == std::floor(value) && value >= -32768 && value <= 32767) {
    lotus_put_i16(data + 5, static_cast<int>(value));
    return lotus_put_record(w, 13, data, 7);
  }
  std::memcpy(data + 5, &value, 8);
  return lotus_put_record(w, 14, data, 13);
}

// The formula's current value as 8 bytes: errors are infinities.
void formula_value(const CellImage &cell, uint8_t *out) {
  // Text results leave this at 0; write_formula sends their characters in a record of their own.
  double value = 0;
  const int kind = cell_kind(cell.state);
  if (kind == CELL_NUMBER) value = cell.value.number;
  if (kind == CELL_ERROR) {
    const int16_t code = static_cast<int16_t>(cell.value.error);
    value = code == -1 || code == 0 ? -HUGE_VAL : HUGE_VAL;
  }
  std::memcpy(out, &value, 8);
}

// Lists the formula in its cell's context and encodes it.
bool encode(const CellImage &cell, int row, int column, char *text, uint8_t *bytes) {
  // Listing depends on the current cell, so the position is set for this formula only, and the
  // guard puts the old one back on every return.
  CurrentCellGuard saved;
  current_row = static_cast<int16_t>(row);
  current_column = static_cast<int16_t>(column);
  if (list_formula(current_document, cell.formula, text, LOTUS_FORMULA_TEXT_SIZE) < 0) return false;
  LexerSession session(text, 1);
  lotus_write_state.failure = LOTUS_ENCODE_OK;
  return lotus_encode_formula(bytes) != 0;
}

bool write_formula(LotusWriter *w, const CellImage &cell, uint8_t format, int row, int column) {
  char text[LOTUS_FORMULA_TEXT_SIZE];
  uint8_t bytes[LOTUS_FORMULA_BYTES_MAX];
  text[0] = '\0';
  if (!encode(cell, row, column, text, bytes)) {
    // The file keeps the formula as its text: counted, not asked about.
    if (lotus_write_state.failure != LOTUS_ENCODE_OK) lotus_write_state.problems++;
    // The caller's text buffer, filled by the listing step, becomes the label. It starts as an
    // empty string so that this conversion has a terminated string to read.
    LenString kept[PSTR_MAX_LEN + 2];
    c_to_pstr_buf(text, kept);
    return write_label(w, cell, row, column, '\'', kept);
  }
  const int length = lotus_write_state.formula_length;
  uint8_t data[15 + LOTUS_FORMULA_BYTES_MAX];
  cell_head(data, format, row, column);
  formula_value(cell, data + 5);
  lotus_put_i16(data + 13, length);
  std::memcpy(data + 15, bytes, static_cast<size_t>(length));
  if (!lotus_put_record(w, 16, data, 15 + length)) return false;
  const int kind = cell_kind(cell.state);
  // A formula with a text result needs a second record, type 51, directly after its type 16
  // record. It repeats the five-byte head, then holds the text and a zero: "abc" gives 5 + 3 + 1 =
  // 9 bytes.
  if (kind != CELL_SHORT_TEXT && kind != CELL_LONG_TEXT) return true;
  const LenString *value = cell_image_text(&cell);
  uint8_t string[5 + PSTR_MAX_LEN + 1];
  cell_head(string, format, row, column);
  const int n = value != nullptr ? value[0] : 0;
  for (int i = 0; i < n; i++) string[5 + i] = lotus_char_from_internal(value[1 + i]);
  string[5 + n] = 0;
  return lotus_put_record(w, 51, string, n + 6);
}

// An error value as 1-2-3 keeps one: the formula @NA for what na() gives,
// @ERR for every other error.
bool write_error(LotusWriter *w, const CellImage &cell, uint8_t format, int row, int column) {
  constexpr uint8_t NA = 0x1F, ERR = 0x20, END = 0x03;
  const bool not_available = static_cast<int16_t>(cell.value.error) == -1;
  // The whole formula is two bytes, one function code and the end mark, so no listing or encoding
  // is needed.
  const uint8_t code[2] = {not_available ? NA : ERR, END};
  uint8_t data[15 + sizeof code];
  cell_head(data, format, row, column);
  formula_value(cell, data + 5);
  lotus_put_i16(data + 13, sizeof code);
  std::memcpy(data + 15, code, sizeof code);
  return lotus_put_record(w, 16, data, sizeof data);
}

// The cell's format byte; a date or time shown through a picture of its
// style, or with a time after it, takes the nearest 1-2-3 date or time.
uint8_t cell_format(const CellImage &cell, bool wk1) {
  constexpr uint8_t INTERNATIONAL_DATE = 0x79;
  const uint16_t family = format_family(cell.format);
  if (family == FAMILY_DATE_TIME) return INTERNATIONAL_DATE;
  const WorksheetDocument *d = current_document;
  // The style index is checked against the table before it is used. A picture style without a
  // picture falls through to the attribute conversion.
  if (family == FAMILY_PICTURE && cell.style < d->format_count &&
      d->formats[cell.style].picture != nullptr)
    return lotus_format_from_picture(d->formats[cell.style].picture, wk1);
  return lotus_format_from_attribute(cell.format, wk1);
}

bool write_cell(LotusWriter *w, int row, int column) {
  cell_lookup(current_document, current_document->current_sheet, row, column);
  // Taken by value, because the lookup state is shared and another lookup would overwrite it.
  const CellImage cell = cell_lookup_state.image;
  if (cell.state & CELL_ERASED) return true;
  const bool wk1 = lotus_write_state.variant != 0;
  uint8_t format = cell_format(cell, wk1);
  if (cell.state & CELL_LOCKED) format |= LOTUS_FORMAT_PROTECTED;
  // Must come before the switch: the kind describes a formula's result, so a formula giving 5
  // would otherwise be written as the plain number 5.
  if (cell_is_formula(cell.state)) return write_formula(w, cell, format, row, column);
  // Kinds without a case produce no record and count as success.
  switch (cell_kind(cell.state)) {
    case CELL_NUMBER:
      return write_number(w, format, row, column, cell.value.number);
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT:
      return write_label(w, cell, row, column, label_prefix(cell.format), cell_image_text(&cell));
    case CELL_ERROR:
      return write_error(w, cell, format, row, column);
    default:
      return true;
  }
}

}  // namespace

// Empty slots in the name table are skipped.
bool lotus_write_names(LotusWriter *w) {
  for (int index = current_document->name_count - 1; index >= 0; index--) {
    if (current_document->names[index] == nullptr) continue;
    if (!write_name(w, index)) return false;
  }
  return true;
}

// Both limits are inclusive. Rows end at the writer's extent and columns at the limit in the write
// state; positions without a slot are skipped before the fuller lookup in write_cell.
bool lotus_write_cells(LotusWriter *w) {
  for (int row = 0; row <= w->last_row; row++) {
    for (int column = 0; column <= lotus_write_state.last_column; column++) {
      if (cell_slot_find(current_document, current_document->current_sheet, row, column) == nullptr)
        continue;
      if (!write_cell(w, row, column)) return false;
    }
  }
  return true;
}
