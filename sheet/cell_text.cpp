/*
 * Turns the cell that the last cell_lookup loaded into text, and builds the exports on that.
 * cell_to_text copies the cell from cell_lookup_state, so a caller must look the cell up first, as
 * range_write_text does before each call. It then branches on the cell's state: formula listing,
 * text, error or number. The texts are length-prefixed and pass through put_text, which sets the
 * 255-character limit for the pieces built here. The helpers at the end read the document's
 * formats and view flags without touching the looked-up cell.
 */
#include "sheet/cell_text.h"

#include <cstring>

#include "data/messages.h"
#include "formula/error_names.h"
#include "formula/lister.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/picture.h"
#include "foundation/picture_format.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/format_family.h"
#include "sheet/format_table.h"
#include "sheet/range_walk.h"

LenString *export_column_separator;

namespace {

// Room for the lister's text and the partial texts it builds beside it.
constexpr size_t kListingSize = 1 << 16;
// Shared by every formula listing, so a text in it lasts only until the next one; formula_text
// copies it out before returning.
char listing[kListingSize];

// Bits of a format word kept when the default digits stand in.
constexpr uint16_t kFormatKeptBits = 0x7FF0;
constexpr uint16_t kDigitBits = 0x000F;
// Longest text the export still quotes (two quotes must fit).
constexpr int kQuotableMax = 253;
constexpr unsigned char kCarriageReturn = 13;

// Writes n characters into `out` (256 bytes) as a LenString, cut at 255,
// with a NUL after them when there are at most 254.
void put_text(LenString *out, const unsigned char *chars, size_t n) {
  // Cut before the cast: a length of 300 would otherwise be stored in the length byte as 44.
  if (n > PSTR_MAX_LEN) n = PSTR_MAX_LEN;
  out[0] = static_cast<LenString>(n);
  if (n) std::memcpy(out + 1, chars, n);
  // With 255 characters the NUL would land at out[256], one past a 256-byte buffer.
  if (n < PSTR_MAX_LEN) out[n + 1] = 0;
}

void put_pstr(LenString *out, const LenString *text) { put_text(out, text + 1, text[0]); }

// The compiled number-format picture of a style, or null.
const FormatPicture *style_picture(const WorksheetDocument *d, uint16_t style) {
  if (!d || !d->formats || style >= d->format_count) return nullptr;
  return d->formats[style].picture;
}

// "=" and the formula's text, listed in the context of its cell.
void formula_text(WorksheetDocument *d, const CellImage &cell, LenString *out, int sheet, int row,
                  int column) {
  // The current cell is global state, so it is set for the listing only and put back as soon as
  // the listing is done.
  CurrentCellGuard saved_cell;
  current_sheet = static_cast<int16_t>(sheet < 0 ? d->current_sheet : sheet);
  current_row = static_cast<int16_t>(row);
  current_column = static_cast<int16_t>(column);
  listing[0] = '=';
  int16_t n = list_formula(d, cell.formula, listing + 1, kListingSize - 1);
  saved_cell.restore();
  // The added 1 counts the "=" in front; a listing of no length leaves "=" alone.
  put_text(out, reinterpret_cast<const unsigned char *>(listing), n > 0 ? n + 1 : 1);
}

void error_text(const CellImage &cell, LenString *out) {
  int16_t code = static_cast<int16_t>(cell.value.error);
  if (code == -1) {
    put_pstr(out, msg_lookup(MSG_NOT_AVAILABLE));
  } else if (code == 0) {
    put_pstr(out, msg_lookup(MSG_ERROR_ZERO));
  } else {
    format_pstr(out, msg_cstr(MSG_ERROR_CODE), code);
  }
}

// The text of a text or datum cell, or through its style's picture for the
// text-picture family; the formatter's flags in that case, else 0.
int text_cell_text(const WorksheetDocument *d, const CellImage &cell, LenString *out) {
  LenString text[PSTR_MAX_LEN + 2];
  if (cell_kind(cell.state) == CELL_DATUM) {
    // A null datum reads as an empty text. Datum texts end with a NUL, while the other kinds carry
    // their length in front, hence the two copies.
    const char *datum = cell.value.datum ? cell.value.datum : "";
    put_text(text, reinterpret_cast<const unsigned char *>(datum), std::strlen(datum));
  } else {
    put_pstr(text, cell_image_text(&cell));
  }
  const FormatPicture *picture = style_picture(d, cell.style);
  // Without a compiled picture the text goes out unchanged, even when the format is in the picture
  // family.
  if (format_family(cell.format) == FAMILY_PICTURE && picture) {
    return format_value_by_picture(text, 1, picture, out);
  }
  put_pstr(out, text);
  return 0;
}

// Whether the export writes a cell's text in double quotes: a text that
// would read back as a number.
bool needs_quotes(const LenString *text, int kind) {
  if (kind != CELL_SHORT_TEXT && kind != CELL_LONG_TEXT && kind != CELL_DATUM) return false;
  int n = text[0];
  // An empty text could pass the test below, its cursor already standing at the end. The upper
  // limit also ensures that put_text has left a NUL for the number reader to stop at.
  if (n == 0 || n > kQuotableMax || text[1] == '+') return false;
  const char *start = reinterpret_cast<const char *>(text + 1);
  const char *cursor = start;
  double number;
  text_to_real(&cursor, &number);
  // The number must take up the whole text: "12" is quoted, "12 apples" is not.
  return cursor == start + n;
}

// Needs at most 253 characters, which needs_quotes checks: the closing quote then lands at index
// 255 at the latest. The text moves up one place over itself, hence memmove. A text of length 2
// becomes one of length 4.
void quote(LenString *text) {
  int n = text[0];
  std::memmove(text + 2, text + 1, n);
  text[1] = '"';
  text[n + 2] = '"';
  text[0] = static_cast<LenString>(n + 2);
  if (n + 2 < PSTR_MAX_LEN) text[n + 3] = 0;
}

}  // namespace

int cell_to_text(WorksheetDocument *document, uint16_t doc_flags, LenString *out, int sheet,
                 int row, int column, uint16_t default_digits) {
  const CellImage cell = cell_lookup_state.image;
  // Set first, so that blank and erased cells return an empty text; an erased cell still holds its
  // content.
  put_text(out, nullptr, 0);
  if (cell_kind(cell.state) <= CELL_BLANK || (cell.state & CELL_ERASED)) return 0;
  // With DOC_OPTION_SHOW_VALUES a formula cell falls through and is treated by the kind of its
  // value.
  if (cell_is_formula(cell.state) && !(doc_flags & DOC_OPTION_SHOW_VALUES)) {
    formula_text(document, cell, out, sheet, row, column);
    return 0;
  }
  switch (cell_kind(cell.state)) {
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT:
    case CELL_DATUM:
      return text_cell_text(document, cell, out);
    case CELL_ERROR:
      error_text(cell, out);
      return 0;
    default:
      break;
  }
  uint16_t code = cell.format;
  if (format_family(code) == FAMILY_GENERAL) {
    // Only the low four bits take the default: with default_digits 10 a low digit of 2 becomes
    // 0xA. Bit 15 is dropped as well.
    code = static_cast<uint16_t>((code & kFormatKeptBits) | (default_digits & kDigitBits));
  }
  return format_number(&cell.value.number, out, code, style_picture(document, cell.style));
}

int range_write_text(int first_row, int last_row, int first_column, int last_column,
                     WorksheetDocument *document, int first_sheet, int last_sheet,
                     TextWriterFn writer) {
  if (!document) return 0;
  if (first_sheet < 0) first_sheet = document->current_sheet;
  if (last_sheet < 0) last_sheet = first_sheet;
  if (first_sheet != last_sheet) {
    report_error(ERR_RANGE_SHEETS);
    range_iter_save(nullptr);
    return 0;
  }
  const LenString tab[] = {1, '\t', 0};
  const LenString cr[] = {1, kCarriageReturn, 0};
  const LenString *separator = export_column_separator ? export_column_separator : tab;
  bool single = first_row == last_row && first_column == last_column;
  for (int row = first_row; row <= last_row; row++) {
    // Each row ends at its own last stored cell, within the range.
    cell_lookup(document, first_sheet, row, first_column);
    // For columns 2 to 6 with the last stored cell at 4, columns 2, 3 and 4 are written. A row
    // that is not stored, or ends before column 2, still writes column 2 as an empty text, so the
    // row keeps its line.
    int last = cell_lookup_state.row ? cell_lookup_state.last : first_column;
    if (last > last_column) last = last_column;
    if (last < first_column) last = first_column;
    for (int column = first_column; column <= last; column++) {
      // Must come right before cell_to_text, which reads the cell from the lookup state; the kind
      // is taken from the same image.
      cell_lookup(document, first_sheet, row, column);
      int kind = cell_kind(cell_lookup_state.image.state);
      LenString text[PSTR_MAX_LEN + 2];
      cell_to_text(document, document->option_word, text, first_sheet, row, column,
                   EXPORT_DEFAULT_DIGITS);
      if (needs_quotes(text, kind)) quote(text);
      if (!writer(text)) return 0;
      if (!single && !writer(column < last ? separator : cr)) return 0;
    }
    if (single && !writer(cr)) return 0;
    // Polled once per row, so an interrupt leaves whole rows behind it.
    if (foundation_hooks.poll_interrupt()) return 0;
  }
  return 1;
}

LenString **format_list(int32_t *count) {
  const WorksheetDocument *d = current_document;
  *count = 0;
  if (!d || !d->number_formats || d->number_format_count == 0) return nullptr;
  int32_t n = d->number_format_count;
  auto **list = static_cast<LenString **>(mem_alloc_zero(n * sizeof(LenString *)));
  for (int32_t i = 0; list && i < n; i++) {
    LenString text[PSTR_MAX_LEN + 2] = {0};
    // A missing format keeps its place as an empty text, so list indexes match the document's
    // format numbers.
    if (d->number_formats[i]) format_picture_to_text(d->number_formats[i], text);
    list[i] = pstr_dup(text);
    if (!list[i]) {
      for (int32_t j = 0; j < i; j++) mem_free_and_null(&list[j]);
      // Nulling the list also ends the loop, whose condition tests it, and leads to the -1 result
      // below.
      mem_free_and_null(&list);
    }
  }
  if (!list) {
    *count = -1;
    return nullptr;
  }
  *count = n;
  return list;
}

// With keys 10, 20 and a closing 32767, key 15 or 20 gives the second value and 21 the third.
// Nothing else bounds the scan, so the closing pair is required.
int32_t pair_table_lookup(const KeyValuePair *table, int key) {
  while (table->key < key) table++;
  return table->value;
}

// Gives the bit itself rather than 0 or 1, so it can be passed on as doc_flags.
uint16_t cell_text_view_shows(const WorksheetDocument *document) {
  return document->view.view_flags & DOC_OPTION_SHOW_VALUES;
}

int cell_to_foreign_text(WorksheetDocument *document, uint16_t doc_flags, LenString *out, int sheet,
                         int row, int column, uint16_t default_digits) {
  const CellImage cell = cell_lookup_state.image;
  const int result = cell_to_text(document, doc_flags, out, sheet, row, column, default_digits);
  // A formula shown as "=" and its text must not be replaced by the error name of its value.
  const bool value_shown = !cell_is_formula(cell.state) || (doc_flags & DOC_OPTION_SHOW_VALUES);
  const char *name = cell_kind(cell.state) == CELL_ERROR && !(cell.state & CELL_ERASED)
                         ? error_counterpart(cell.value.error)
                         : nullptr;
  // Overwrites what cell_to_text wrote; an error without a counterpart keeps that text.
  if (value_shown && name != nullptr)
    put_text(out, reinterpret_cast<const unsigned char *>(name), std::strlen(name));
  return result;
}
