// The cell records of 1-2-3 files: address, value, format and storing,
// and formulas through the formula byte decoder and the compiler.
#include <cmath>
#include <cstring>

#include "data/messages.h"
#include "formats/lotus/lotus_charset.h"
#include "formats/lotus/lotus_format.h"
#include "formats/lotus/lotus_numbers.h"
#include "formats/lotus/lotus_prompt.h"
#include "formats/lotus/lotus_read_impl.h"
#include "formula/compile.h"
#include "formula/compile_state.h"
#include "formula/lexer.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/row_table.h"

namespace {

constexpr int LABEL_MAX = 240;
constexpr uint16_t ERROR_CODE = 7;
constexpr uint8_t PROTECTED_FLAG = 0x10;  // the cell's locked bit

enum CellKind { KIND_NUMBER, KIND_TEXT, KIND_FORMULA, KIND_ERROR };

// One cell record taken apart. `value` and `end` point into the read buffer and hold only while
// the record is in hand. `column` is the folded column under which the cell is stored; `format` is
// filled from the record in one-sheet files only.
struct LotusCell {
  int row;
  int column;
  int sheet_in_file;  // multi-sheet files
  int column_in_sheet;
  const uint8_t *value;
  const uint8_t *end;
  uint8_t format;
};

double read_double(const uint8_t *p) {
  double d;
  // The value can start at an odd address within the record, so it is copied rather than read
  // through a double pointer. The bytes are taken in the machine's own order.
  std::memcpy(&d, p, sizeof d);
  return d;
}

// The address of a cell record; false when it is too short or outside the
// rows and columns the variant reads.
bool cell_address(const LotusReader *r, const uint8_t *data, int length, LotusCell *cell) {
  if (r->state.multi_sheet) {
    if (length < 4) return false;
    cell->row = lotus_u16(data);
    cell->sheet_in_file = data[2];
    cell->column_in_sheet = data[3];
    // Column 5 of sheet 2 is stored as column 2 * 256 + 5 = 517. The pair is kept as well, because
    // the formats are looked up by sheet.
    cell->column = data[2] * 256 + data[3];
    cell->value = data + 4;
  } else {
    if (length < 5) return false;
    cell->format = data[0];
    cell->column = lotus_i16(data + 1);
    cell->row = lotus_i16(data + 3);
    cell->value = data + 5;
  }
  cell->end = data + length;
  return cell->row >= 0 && cell->row <= LOTUS_LAST_ROW && cell->column >= 0 &&
         cell->column <= r->last_column;
}

// The attribute word and locked bit of the cell's format.
uint16_t cell_attribute(const LotusReader *r, const LotusCell *cell, uint8_t *state) {
  uint8_t format = cell->format;
  if (r->state.multi_sheet) {
    // Multi-sheet records carry no format byte. Where none is found for the cell, the attribute is
    // 0 and the locked bit stays clear.
    if (!lotus_sheet_format(r, cell->sheet_in_file, cell->row, cell->column_in_sheet, &format))
      return 0;
  } else if ((format & 0x7F) == LOTUS_FORMAT_DEFAULT) {
    format = r->state.default_format;
  }
  if (format & LOTUS_FORMAT_PROTECTED) *state |= PROTECTED_FLAG;
  return lotus_format_to_attribute(format);
}

// Makes room in a new row over the active range's columns, then stores.
bool store(LotusReader *r, const LotusCell *cell, CellImage *image, const uint8_t *data, int kind,
           size_t length) {
  WorksheetDocument *d = current_document;
  if (cell->row != r->previous_row) {
    // The row just left is taken as complete and trimmed. Cells that come back to an earlier row
    // are still stored, at the cost of making room again.
    if (r->previous_row >= 0) row_trim(d, r->sheet, r->previous_row);
    // Without an active range, the column of the first cell serves as the span for this and all
    // later rows.
    if (r->span_first < 0) r->span_first = r->span_last = cell->column;
    if (!cell_make_room(d, r->sheet, cell->row, r->span_first, r->span_last)) return false;
    r->previous_row = cell->row;
  }
  CellSlot *slot = cell_slot_find(d, r->sheet, cell->row, cell->column);
  // A cell may occur twice in the file or already hold something; its old content is removed
  // before the new is stored, so the last record wins.
  if (slot != nullptr) cell_remove_content(d, slot, 1, r->sheet, cell->row, cell->column);
  foundation_hooks.show_busy();
  return store_cell(d, r->sheet, cell->row, cell->column, data, image, kind, length) != 0;
}

// A label: the prefix gives the alignment and goes, but a backslash stays.
bool label(LotusReader *r, const LotusCell *cell, CellImage *image) {
  LenString text[PSTR_MAX_LEN + 2];
  int n = 0;
  for (const uint8_t *p = cell->value; p < cell->end && *p != 0 && n < LABEL_MAX; p++)
    text[1 + n++] = lotus_char_to_internal(*p);
  // Number of leading characters to drop. It stays 1 for a character that is no known prefix: that
  // one goes too, but sets no alignment.
  int from = 1;
  if (n > 0) {
    switch (text[1]) {
      case '\'':
      case '|':
        image->format |= CELL_ALIGN_LEFT;
        break;
      case '\\':
        image->format |= CELL_ALIGN_LEFT;
        // The backslash is part of the text: \- stays two characters long, while 'ab shrinks from
        // three to two.
        from = 0;
        break;
      case '"':
        image->format |= CELL_ALIGN_RIGHT;
        break;
      case '^':
        image->format |= CELL_ALIGN_CENTRE;
        break;
      default:
        break;
    }
    n -= from;
    std::memmove(text + 1, text + 1 + from, static_cast<size_t>(n));
  }
  // The length goes in the first element; LABEL_MAX keeps it at 240 or less, so it fits in a byte.
  text[0] = static_cast<LenString>(n);
  text[1 + n] = 0;
  return store(r, cell, image, text, STORE_TEXT, 0);
}

// The cell's reference text, for the question about it.
void cell_subject(const LotusCell *cell, LenString *out) {
  cell_ref_text(out, REF_TEXT_NO_SHEET, cell->row, cell->column, 0, REF_TEXT_DOCUMENT_STYLE);
}

// Compiles the formula text in the cell's context: the code length, or 0.
int compile_cell_formula(const LotusReader *r, const LotusCell *cell, const char *text) {
  // Relative references compile against the current cell, so it is set for the compiler and put
  // back by the guard on return.
  CurrentCellGuard saved;
  current_sheet = static_cast<int16_t>(r->sheet);
  current_row = static_cast<int16_t>(cell->row);
  current_column = static_cast<int16_t>(cell->column);
  compile_error = 0;
  compile_keep_layout++;
  int length = compile_formula_text(text);
  compile_keep_layout--;
  // The compiler can stop before the end of the text. What it has compiled by then is not the
  // whole formula, so leftover text counts as failure.
  if (length > 0 && *formula_token.start != '\0') length = 0;
  // The caller deals with the failure itself, so the error must not linger for whoever looks at
  // compile_error next.
  if (length == 0) compile_error = 0;
  return length;
}

LotusStep formula(LotusReader *r, const LotusCell *cell, CellImage *image, int value_bytes,
                  int skip) {
  LotusReadState &s = r->state;
  // The stored result is stepped over, not used, since the document is recalculated after the
  // import. In type 16 the formula bytes start 8 + 2 = 10 bytes after the address, in type 281
  // also 10, as 10 + 0.
  s.formula = cell->value + value_bytes + skip;
  s.formula_end = cell->end;
  // The result and the skipped bytes must lie within the record, or the decoder would start beyond
  // its end.
  if (s.formula > s.formula_end) return lotus_malformed(r);
  s.decode_status = 0;
  char text[LOTUS_FORMULA_TEXT_SIZE];
  text[0] = '\0';
  LenString subject[REF_TEXT_SIZE];
  cell_subject(cell, subject);
  if (!lotus_decode_formula(text)) {
    // With no text there is nothing to keep: the import goes on, but this cell is not stored.
    return lotus_read_problem(r, MSG_LOTUS_FORMULA, subject) ? LOTUS_GO_ON : LOTUS_FAILED;
  }
  image->format |= CELL_ALIGN_RIGHT;
  const int length = compile_cell_formula(r, cell, text);
  if (length > 0)
    return store(r, cell, image, compile_code_start, STORE_FORMULA, static_cast<size_t>(length))
               ? LOTUS_GO_ON
               : LOTUS_FAILED;
  // A text too long for a cell cannot stand in for the formula.
  if (std::strlen(text) > PSTR_MAX_LEN) return lotus_malformed(r);
  if (!lotus_read_problem(r, MSG_LOTUS_FORMULA, subject)) return LOTUS_FAILED;
  // Kept as its text, without alignment.
  image->format &= static_cast<uint16_t>(~CELL_ALIGN_MASK);
  LenString kept[PSTR_MAX_LEN + 2];
  c_to_pstr_buf(text, kept);
  return store(r, cell, image, kept, STORE_TEXT, 0) ? LOTUS_GO_ON : LOTUS_FAILED;
}

bool number(LotusReader *r, const LotusCell *cell, CellImage *image, double value) {
  image->format |= CELL_ALIGN_RIGHT;
  image->value.number = value;
  return store(r, cell, image, nullptr, STORE_NUMBER, 0);
}

bool error_cell(LotusReader *r, const LotusCell *cell, CellImage *image) {
  image->value.error = ERROR_CODE;
  return store(r, cell, image, nullptr, STORE_ERROR, 0);
}

// Tests that the record still holds `bytes` bytes of value; it has to come before any read of a
// fixed-size value.
bool has(const LotusCell *cell, int bytes) { return cell->end - cell->value >= bytes; }

LotusStep stored(bool ok) { return ok ? LOTUS_GO_ON : LOTUS_FAILED; }

}  // namespace

// Counts the problem and asks about it unless questions are stopped. False means that the import
// must end: the user cancelled or the question could not be put.
bool lotus_read_problem(LotusReader *r, int message, const LenString *subject) {
  LotusReadState &s = r->state;
  s.failed_formulas++;
  if (s.stop_asking) return true;
  double answer = 0;
  if (!lotus_prompt_ask(message, subject, &answer) || answer <= 0) return false;
  // Turns the answer into the flag: 1, ask again, gives 0, and 2, stop asking, gives 1. Cancel, 0,
  // has already returned above.
  s.stop_asking = static_cast<int16_t>(answer - 1);
  return true;
}

// Reads each cell record in the same order: address, format, then the value by record type. A
// record too short for its value is malformed and ends the import, whereas a label may be empty.
LotusStep lotus_read_cell(LotusReader *r, const uint8_t *data, int length) {
  LotusCell cell{};
  if (!cell_address(r, data, length, &cell)) return lotus_malformed(r);
  // The formula decoder reads relative references from the current cell.
  current_row = static_cast<int16_t>(cell.row);
  current_column = static_cast<int16_t>(cell.column);
  CellImage image{};
  // Fills the format word and, through the second pointer, the locked bit; the value readers below
  // add the alignment to it with |=.
  image.format = cell_attribute(r, &cell, &image.state);
  double value = 0;
  switch (r->state.record_type) {
    case 13:
      if (!has(&cell, 2)) return lotus_malformed(r);
      return stored(number(r, &cell, &image, lotus_i16(cell.value)));
    case 14:
      if (!has(&cell, 8)) return lotus_malformed(r);
      return stored(number(r, &cell, &image, read_double(cell.value)));
    case 15:
    case 278:
      return stored(label(r, &cell, &image));
    case 16:
      return formula(r, &cell, &image, 8, 2);
    case 276:
    case 277:
      // Both types become the same error value; nothing after the address is read.
      return stored(error_cell(r, &cell, &image));
    case 279:
      if (!has(&cell, 10)) return lotus_malformed(r);
      // A real without a number is kept as an error value.
      if (!lotus_real10_to_double(cell.value, &value)) return stored(error_cell(r, &cell, &image));
      return stored(number(r, &cell, &image, value));
    case 280:
      if (!has(&cell, 2)) return lotus_malformed(r);
      return stored(number(r, &cell, &image, lotus_small_number(lotus_i16(cell.value))));
    case 281:
      return formula(r, &cell, &image, 10, 0);
    default:
      return LOTUS_GO_ON;
  }
}
