// FORMULA cells: the token list (the cell's own, or the shared formula of
// its group) compiled straight into code where every token has a direct
// form, else decoded into formula text and compiled like typed input. The
// formula is stored with the result the file holds for it (the import
// recalculates the document once at its end, in dependency order).
// Data-table cells keep that result as their value. A text result comes
// in the STRING record after the formula.
#include <cstring>

#include "data/messages.h"
#include "formats/excel/biff_formula_code.h"
#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "formats/excel/excel_read_switches.h"
#include "formula/compile.h"
#include "formula/dep_walk.h"  // store_formula_result
#include "foundation/byteorder.h"
#include "foundation/messages.h"
#include "foundation/value.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/row_table.h"    // cell_slot_find
#include "sheet/text_import.h"  // import_field_cut

namespace {

// A formula that cannot be carried over is kept as text after the first
// characters of its prefix message.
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
  const uint8_t *data_end;  // a shared list's constant arrays end here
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
int formula_tokens(ExcelReader *r, BiffFormulaRecord *f, int16_t *shared) {
  const uint8_t *body = r->state.buffer;
  const int32_t length = biff_body_length(r);
  *shared = 0;
  if (length < FORMULA_TOKENS) return 0;
  memcpy(f->result, body + 6, 8);
  f->option = le_get_u16(body + 14);
  f->count = le_get_u16(body + 20);
  f->tokens = body + FORMULA_TOKENS;
  if (f->count > length - FORMULA_TOKENS) return 0;
  // A list of one tExp points at the anchor of a shared formula (the flag
  // says so, though not every writer sets it) or of an array formula.
  if (f->count != 5 || f->tokens[0] != TOKEN_EXP) return 1;
  const BiffSharedFormula *group = nullptr;
  const int found =
      biff_shared_formula_tokens(r, le_get_u16(f->tokens + 1), le_get_u16(f->tokens + 3), &group);
  if (found == 0) return (f->option & OPTION_SHARED) ? 0 : 1;
  if (found < 0) return -1;
  *shared = 1;
  f->tokens = group->tokens;
  f->count = group->token_length;
  f->data_end = group->tokens + group->data_length;
  return 1;
}

int decode(ExcelReader *r, const BiffFormulaRecord &f, int16_t shared, Decoded *d) {
  r->state.formula_data_end = f.data_end;
  d->length = decode_biff_formula(r, f.tokens, f.count, 0, shared, &d->unsupported, &d->single_ref,
                                  &d->has_exp, &d->has_table);
  r->state.formula_data_end = nullptr;
  if (d->length < 0) return 0;
  if (d->length > BIFF_TEXT_BUFFER - 2) d->length = BIFF_TEXT_BUFFER - 2;
  r->state.text[d->length] = 0;
  return 1;
}

int store_unsupported(ExcelReader *r, const Decoded &d, const CellImage *image) {
  LenString text[PSTR_MAX_LEN + 1] = {0};
  const char *prefix = msg_cstr(MSG_BIFF_FORMULA_TEXT_PREFIX);
  biff_append_cut(text, reinterpret_cast<const uint8_t *>(prefix),
                  static_cast<int>(strnlen(prefix, UNSUPPORTED_PREFIX)));
  biff_append_cut(text, reinterpret_cast<const uint8_t *>(r->state.text),
                  d.length < UNSUPPORTED_TEXT_MOST ? d.length : UNSUPPORTED_TEXT_MOST);
  if (d.length > UNSUPPORTED_TEXT_MOST) import_field_cut = 1;
  return biff_store_text_at(r, current_row, current_column, text, image);
}

// The cached result as a value: a number, a boolean as 0 or 1, an error as
// the native error. 0 for a text result (the STRING record next brings
// it) and for an empty one.
bool cached_value(const uint8_t *result, ValueRecord *value) {
  *value = ValueRecord{};
  if (le_get_u16(result + 6) != 0xFFFF) {
    memcpy(&value->number, result, 8);
    return true;
  }
  switch (result[0]) {
    case 1:
      value->number = result[2] != 0;
      return true;
    case 2:
      val_set_error(value, biff_error_code(result[2]));
      return true;
    default:
      return false;
  }
}

void expect_string(ExcelReader *r, int kind, const CellImage *image) {
  r->state.string_result = static_cast<int16_t>(kind);
  r->state.string_row = current_row;
  r->state.string_column = current_column;
  r->state.string_image = *image;
}

// A data-table cell keeps the cached result as its value.
int store_table_result(ExcelReader *r, const BiffFormulaRecord &f, const CellImage *image) {
  const int sheet = biff_cell_sheet(r);
  if (sheet < 0) return 1;
  ValueRecord value;
  if (!cached_value(f.result, &value)) {
    if (f.result[0] == 0) expect_string(r, 1, image);
    return 1;
  }
  CellImage cell = *image;
  int kind = STORE_NUMBER;
  if (value.tag == VAL_ERROR) {
    cell.value.error = static_cast<uint16_t>(value.error);
    kind = STORE_ERROR;
  } else {
    cell.value.number = value.number;
  }
  return store_cell(r->document, sheet, current_row, current_column, nullptr, &cell, kind, 0);
}

// The formula just compiled (`length` bytes of code) with the result the
// file holds for it.
int store_code(ExcelReader *r, const BiffFormulaRecord &f, int sheet, int length,
               const CellImage *image) {
  if (!store_cell(r->document, sheet, current_row, current_column, compile_code_start, image,
                  STORE_FORMULA, static_cast<size_t>(length)))
    return 0;
  ValueRecord value;
  if (cached_value(f.result, &value)) {
    store_formula_result(cell_store_state.slot, &value);
  } else if (f.result[0] == 0) {
    expect_string(r, 2, image);
  }
  return 1;
}

int store_formula(ExcelReader *r, const BiffFormulaRecord &f, const Decoded &d,
                  const CellImage *image) {
  const int sheet = biff_cell_sheet(r);
  if (sheet < 0 || d.length == 0) return 1;
  const int code = biff_compile_imported(r->state.text);
  if (code == 0) return store_unsupported(r, d, image);
  return store_code(r, f, sheet, code, image);
}

// The tokens compiled without their text where they can be: 1 stored, 0
// failure, -1 the text route's.
int store_direct(ExcelReader *r, const BiffFormulaRecord &f, int16_t shared,
                 const CellImage *image) {
  if (excel_read_switches.formulas_as_text) return -1;
  const int sheet = biff_cell_sheet(r);
  if (sheet < 0) return -1;
  const int length = biff_formula_code(r, f.tokens, f.count, shared != 0);
  return length > 0 ? store_code(r, f, sheet, length, image) : -1;
}

}  // namespace

int biff_formula_cell(ExcelReader *r, CellImage *image) {
  r->state.string_result = 0;
  BiffFormulaRecord f{};
  int16_t shared = 0;
  const int found = formula_tokens(r, &f, &shared);
  if (found <= 0) return found == 0;
  const int direct = store_direct(r, f, shared, image);
  if (direct >= 0) return direct;
  Decoded d{};
  if (!decode(r, f, shared, &d)) return 0;
  if (d.has_exp) return 1;  // a member of an array formula: ARRAY stores it
  if (d.unsupported) return store_unsupported(r, d, image);
  if (d.has_table) return store_table_result(r, f, image);
  return store_formula(r, f, d, image);
}

// STRING (0x0207): the text result of the formula just read; BIFF8 a
// unicode string, BIFF5 a 16-bit count and 8-bit characters.
int biff_string_record(ExcelReader *r) {
  const int kind = r->state.string_result;
  r->state.string_result = 0;
  if (kind == 0) return 1;
  const uint8_t *body = r->state.buffer;
  const int32_t length = biff_body_length(r);
  LenString text[PSTR_MAX_LEN + 1] = {0};
  if (biff_is_biff8(r)) {
    biff_unicode_text(body, length, 2, text);
  } else if (length >= 2) {
    const int32_t count = le_get_u16(body);
    biff_append_file_text(text, body + 2, count < length - 2 ? count : length - 2, false);
  }
  const int row = r->state.string_row;
  const int column = r->state.string_column;
  if (kind == 1) return biff_store_text_at(r, row, column, text, &r->state.string_image);
  const int sheet = biff_cell_sheet(r);
  CellSlot *slot = sheet < 0 ? nullptr : cell_slot_find(r->document, sheet, row, column);
  if (slot == nullptr || !cell_is_formula(slot->state)) return 1;
  ValueRecord value{};
  if (!val_set_text_copy(&value, text)) return 0;
  store_formula_result(slot, &value);
  val_clear(&value);
  return 1;
}
