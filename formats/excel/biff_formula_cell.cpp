// FORMULA cells: the token list (the cell's own, or the shared formula of
// its group) decoded into formula text and compiled like typed input. The
// formula is stored with the mark that asks for its evaluation: the import
// recalculates the document once at its end, in dependency order. Data-table
// cells keep their cached result as a value; the STRING record after one
// supplies a text result.
#include <cstring>

#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "formula/compile.h"
#include "foundation/byteorder.h"
#include "foundation/messages.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/text_import.h"  // import_field_cut

namespace {

// The texts that stand for a formula that cannot be carried over: the
// first characters of these core messages go before the formula text.
constexpr int MSG_UNSUPPORTED_FORMULA = 1291;
constexpr int UNSUPPORTED_PREFIX = 4;
constexpr int UNSUPPORTED_TEXT_MOST = 250;

// FORMULA: cached result at 6, option word at 14, token count at 20,
// tokens from 22.
constexpr int32_t FORMULA_TOKENS = 22;
constexpr uint16_t OPTION_SHARED = 0x0008;
constexpr uint8_t TOKEN_EXP = 0x01;  // tExp: row u16, column u16

struct BiffFormulaRecord {
  uint8_t result[8];
  uint16_t option;
  const uint8_t *tokens;
  uint16_t count;
};

struct Decoded {
  int16_t length;
  int16_t unsupported;
  int16_t single_ref;
  int16_t has_exp;
  int16_t has_table;
};

// The tokens of the record or of its shared formula. 1 read; 0 the cell is
// skipped (damaged record, unknown group); -1 failure.
int formula_tokens(BiffFormulaRecord *f, int16_t *shared) {
  const uint8_t *body = biff_state.buffer;
  const int32_t length = biff_body_length();
  *shared = 0;
  if (length < FORMULA_TOKENS) return 0;
  memcpy(f->result, body + 6, 8);
  f->option = le_get_u16(body + 14);
  f->count = le_get_u16(body + 20);
  f->tokens = body + FORMULA_TOKENS;
  if (f->count > length - FORMULA_TOKENS) return 0;
  const bool group = (f->option & OPTION_SHARED) && f->count == 5 && f->tokens[0] == TOKEN_EXP;
  if (!group) return 1;
  *shared = 1;
  return biff_shared_formula_tokens(le_get_u16(f->tokens + 1), le_get_u16(f->tokens + 3),
                                    &f->tokens, &f->count);
}

int decode(const uint8_t *tokens, uint16_t count, int16_t shared, Decoded *d) {
  d->length = decode_biff_formula(tokens, count, 0, shared, &d->unsupported, &d->single_ref,
                                  &d->has_exp, &d->has_table);
  if (d->length < 0) return 0;
  if (d->length > BIFF_TEXT_BUFFER - 2) d->length = BIFF_TEXT_BUFFER - 2;
  biff_state.text[d->length] = 0;
  return 1;
}

int store_unsupported(const Decoded &d, const CellImage *image) {
  LenString text[PSTR_MAX_LEN + 1] = {0};
  const char *prefix = msg_cstr(MSG_UNSUPPORTED_FORMULA);
  biff_append_cut(text, reinterpret_cast<const uint8_t *>(prefix),
                  static_cast<int>(strnlen(prefix, UNSUPPORTED_PREFIX)));
  biff_append_cut(text, reinterpret_cast<const uint8_t *>(biff_state.text),
                  d.length < UNSUPPORTED_TEXT_MOST ? d.length : UNSUPPORTED_TEXT_MOST);
  if (d.length > UNSUPPORTED_TEXT_MOST) import_field_cut = 1;
  return biff_store_text_at(current_row, current_column, text, image);
}

// A data-table cell keeps the cached result: a number, a boolean as 0 or 1,
// or a text that the STRING record after it brings. Error results are not
// stored.
int store_table_result(const BiffFormulaRecord &f, const CellImage *image) {
  const int sheet = biff_cell_sheet();
  if (sheet < 0) return 1;
  CellImage value = *image;
  if (le_get_u16(f.result + 6) == 0xFFFF) {
    if (f.result[0] == 0) {
      biff_state.table_formula = 1;
      biff_state.table_row = current_row;
      biff_state.table_column = current_column;
      biff_state.table_image = *image;
    }
    if (f.result[0] != 1) return 1;
    value.value.number = f.result[2] != 0;
  } else {
    memcpy(&value.value.number, f.result, 8);
  }
  return store_cell(current_document, sheet, current_row, current_column, nullptr, &value,
                    STORE_NUMBER, 0);
}

int store_formula(const Decoded &d, const CellImage *image) {
  const int sheet = biff_cell_sheet();
  if (sheet < 0 || d.length == 0) return 1;
  const int code = biff_compile_imported(biff_state.text);
  if (code == 0) return store_unsupported(d, image);
  return store_cell(current_document, sheet, current_row, current_column, compile_code_start, image,
                    STORE_FORMULA, static_cast<size_t>(code));
}

}  // namespace

int biff_formula_cell(CellImage *image) {
  biff_state.table_formula = 0;
  BiffFormulaRecord f{};
  int16_t shared = 0;
  const int found = formula_tokens(&f, &shared);
  if (found <= 0) return found == 0;
  Decoded d{};
  if (!decode(f.tokens, f.count, shared, &d)) return 0;
  if (d.has_exp) return 1;  // a member of an array formula: ARRAY stores it
  if (d.unsupported) return store_unsupported(d, image);
  if (d.has_table) return store_table_result(f, image);
  return store_formula(d, image);
}

// STRING (0x0207): the text result of the data-table cell just read; BIFF8
// a unicode string, BIFF5 a 16-bit count and 8-bit characters.
int biff_string_record() {
  if (!biff_state.table_formula) return 1;
  biff_state.table_formula = 0;
  const uint8_t *body = biff_state.buffer;
  const int32_t length = biff_body_length();
  LenString text[PSTR_MAX_LEN + 1] = {0};
  if (biff_state.file_kind == 6) {
    biff_unicode_text(body, length, 2, text);
  } else if (length >= 2) {
    const int32_t count = le_get_u16(body);
    biff_append_cut(text, body + 2, count < length - 2 ? count : length - 2);
  }
  return biff_store_text_at(biff_state.table_row, biff_state.table_column, text,
                            &biff_state.table_image);
}
