// ARRAY: an array formula is carried over as text: the first characters of
// its prefix message, the formula text and "}", stored in every cell of its
// range (the members' FORMULA records store nothing).
#include <cstring>

#include "data/messages.h"
#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/byteorder.h"
#include "foundation/messages.h"
#include "sheet/text_import.h"  // import_field_cut

namespace {

constexpr int ARRAY_PREFIX = 5;
// ARRAY: rows u16 at 0 and 2, columns bytes at 4 and 5, option at 6,
// token count u16 at 12, tokens from 14.
constexpr int32_t ARRAY_TOKENS = 14;

struct CellRange {
  int first_row;
  int last_row;
  int first_column;
  int last_column;
};

// The range within the sheet and, once DIMENSIONS was read, within the
// sheet's used area: a damaged range never makes more cells than that.
CellRange clipped_range(ExcelReader *r, const uint8_t *body) {
  CellRange range{le_get_u16(body), le_get_u16(body + 2), body[4], body[5]};
  int most_row = SHEET_LAST_ROW;
  int most_column = SHEET_LAST_COLUMN;
  if (r->loop->last_cell_row != -2) {
    most_row = r->loop->dim_last_row;
    most_column = r->loop->dim_last_column;
  }
  if (range.last_row > most_row) range.last_row = most_row;
  if (range.last_column > most_column) range.last_column = most_column;
  return range;
}

void array_text(ExcelReader *r, LenString *text, int16_t length) {
  const char *prefix = msg_cstr(MSG_BIFF_ARRAY_TEXT_PREFIX);
  biff_append_cut(text, reinterpret_cast<const uint8_t *>(prefix),
                  static_cast<int>(strnlen(prefix, ARRAY_PREFIX)));
  const int room = PSTR_MAX_LEN - 1 - text[0];  // "}" always fits
  if (length > room) import_field_cut = 1;
  biff_append_cut(text, reinterpret_cast<const uint8_t *>(r->state.text),
                  length < room ? length : room);
  const uint8_t close = '}';
  biff_append_cut(text, &close, 1);
}

}  // namespace

int biff_array_record(ExcelReader *r) {
  const uint8_t *body = r->state.buffer;
  const int32_t length = biff_body_length(r);
  if (length < ARRAY_TOKENS) return 1;
  const uint16_t count = le_get_u16(body + 12);
  if (count > length - ARRAY_TOKENS) return 1;
  int16_t unsupported = 0, single_ref = 0, has_exp = 0, has_table = 0;
  const int16_t n = decode_biff_formula(r, body + ARRAY_TOKENS, count, 0, 0, &unsupported,
                                        &single_ref, &has_exp, &has_table);
  if (n < 0) return 0;
  LenString text[PSTR_MAX_LEN + 1] = {0};
  array_text(r, text, n < BIFF_TEXT_BUFFER ? n : BIFF_TEXT_BUFFER - 1);
  const CellRange range = clipped_range(r, body);
  for (int row = range.first_row; row <= range.last_row; row++) {
    for (int column = range.first_column; column <= range.last_column; column++) {
      if (!biff_store_text_at(r, row, column, text, &r->loop->image)) return 0;
    }
  }
  return 1;
}
