// Formulas and names of BIFF2-4 files: FORMULA and ARRAY cells, the NAME
// table and its definitions, and the header and footer cells written
// below the data.
#include <algorithm>

#include "data/messages.h"
#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_plain.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/compile_state.h"
#include "formula/lexer.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/text_import.h"

namespace {

// With the four prefix characters that plain_store_unsupported asks for, the text comes to at most
// 254, so join_text has nothing left to cut and does not set import_field_cut.
constexpr int UNSUPPORTED_TEXT_MAX = 250;
// The kind a header or footer band takes once its text stands in a sheet cell; the band's `source`
// then gives that cell.
constexpr uint8_t PAGE_REFERENCE_KIND = 6;

// The decoded text as a C string.
struct FormulaText {
  // One more than the decoder's limit, so that a text of full length still has room for the
  // terminator.
  char chars[BIFF_TEXT_BUFFER + 1];
  int length;
};

// Runs the decoder and copies its text out of r->state.text, the reader's shared buffer, so the
// caller's copy does not depend on what is decoded next. A negative length is a failure and
// returns 0 with `out` unset; a length of 0 is a success with an empty text.
int decode(ExcelReader *r, const uint8_t *tokens, int count, int name_mode, FormulaText *out,
           int16_t *single_ref, int16_t *unsupported, int16_t *has_exp, int16_t *has_table) {
  const int16_t length =
      decode_biff_formula(r, tokens, static_cast<uint16_t>(count), static_cast<uint16_t>(name_mode),
                          0, unsupported, single_ref, has_exp, has_table);
  if (length < 0) return 0;
  out->length = std::min<int>(length, BIFF_TEXT_BUFFER);
  std::memcpy(out->chars, r->state.text, static_cast<size_t>(out->length));
  out->chars[out->length] = '\0';
  return 1;
}

// Joins a prefix (the first `keep` characters of a message), the text and
// a suffix into a LenString, cut at 255 characters.
void join_text(LenString *out, int message, int keep, const char *text, int length,
               const char *suffix) {
  const char *prefix = msg_cstr(message);
  const int p = std::min<int>(keep, static_cast<int>(std::strlen(prefix)));
  const int s = static_cast<int>(std::strlen(suffix));
  if (p + length + s > PSTR_MAX_LEN) import_field_cut = 1;
  // The prefix and the suffix are kept whole and the text alone gives way: with a five-character
  // prefix and "}" it keeps at most 249 characters.
  const int take = std::min(length, PSTR_MAX_LEN - p - s);
  std::memcpy(out + 1, prefix, static_cast<size_t>(p));
  std::memcpy(out + 1 + p, text, static_cast<size_t>(take));
  std::memcpy(out + 1 + p + take, suffix, static_cast<size_t>(s));
  out[0] = static_cast<uint8_t>(p + take + s);
}

// The column of the texts written below the data: the DIMENSIONS first
// column, or 0 when the file gave none that fits.
int16_t below_column(ExcelReader *r) { return std::max<int16_t>(0, r->loop->dim_first_column); }

// Splits the length byte from the characters. The place is not an argument: callers without a cell
// prologue set current_row and current_column first.
int store_text_here(ExcelReader *r, CellImage *image, const LenString *text) {
  return plain_store_text(r, image, text + 1, text[0]);
}

// The cached result of a table formula: a number, a boolean, or nothing
// for an error and for a string (the STRING record brings it).
int store_cached(ExcelReader *r, const uint8_t *result, CellImage *image) {
  // The eight result bytes are a double unless the last two are 0xFFFF. In that case byte 0 gives
  // the kind, and for kind 1 byte 2 holds the boolean as 0 or 1.
  if (le_get_u16(result + 6) != 0xFFFF) return plain_store_number(r, image, plain_double(result));
  if (result[0] == 1) return plain_store_number(r, image, result[2]);
  return 1;
}

// An always-calculated formula is evaluated on every recalculation pass.
int compile_and_store(ExcelReader *r, const FormulaText &text, CellImage *image, bool always) {
  // compile_error is global: cleared here so that an earlier failure does not count against this
  // formula, and again after the check so that this one does not leak into later work.
  // compile_import_mode is on just for the call.
  compile_error = 0;
  compile_import_mode = 1;
  const int length = text.length > 0 ? compile_formula_text(text.chars) : 0;
  compile_import_mode = 0;
  // The compiler must also have stopped at the end of the text; a formula compiled up to a
  // leftover token is stored as text instead.
  const bool compiled = length > 0 && compile_error == 0 && *formula_token.start == '\0';
  compile_error = 0;
  if (!compiled) return plain_store_unsupported(r, image, text.chars, text.length);
  if (always) compile_formula_flags |= FORMULA_FLAG_VOLATILE;
  return plain_store(r, image, compile_code_start, STORE_FORMULA, static_cast<size_t>(length));
}

// Makes room for one more entry and leaves the count to the caller. The room starts at 8 and
// doubles (8, 16, 32) up to 65535, the most that the 16-bit count can hold; a full table is a
// failure, and so is a failed resize.
int grow_names(ExcelReader *r) {
  const uint16_t count = r->state.name_count;
  if (count < r->plain->name_room) return 1;
  if (count >= 0xFFFF) return 0;
  const int next = std::min(0xFFFF, std::max(8, 2 * count));
  if (!mem_resize(&r->state.names, count * sizeof(BiffNameEntry), next * sizeof(BiffNameEntry))) {
    return 0;
  }
  r->plain->name_room = static_cast<uint16_t>(next);
  return 1;
}

// The "name:definition" cell of a name that is no reference.
int store_name_cell(ExcelReader *r, const BiffNameEntry &entry) {
  LenString text[PSTR_MAX_LEN + 1];
  pstr_copy_n(text, entry.name, PSTR_MAX_LEN);
  const LenString colon[] = "\1:";
  // Each append is checked against the full length it should have added, so a shortened name cell
  // raises import_field_cut. A name "Rate" defined as "0.05" becomes "Rate:0.05".
  if (pstr_append(text, colon) != 1 || pstr_append(text, entry.definition) != entry.definition[0]) {
    import_field_cut = 1;
  }
  // Below the last row the cell is dropped and the import goes on; otherwise the row advances, so
  // the next name goes one row further down.
  if (r->plain->row > SHEET_LAST_ROW) return 1;
  current_row = static_cast<int16_t>(r->plain->row++);
  current_column = below_column(r);
  CellImage image{};
  return store_text_here(r, &image, text);
}

// Decodes one entry into its definition and reference flag.
int decode_name(ExcelReader *r, BiffNameEntry *entry) {
  FormulaText text;
  int16_t single_ref = 0, unsupported = 0, has_exp = 0, has_table = 0;
  if (!decode(r, entry->tokens, entry->token_length, 1, &text, &single_ref, &unsupported, &has_exp,
              &has_table)) {
    return 0;
  }
  // An entry may already hold a definition; it is freed before the new one is put in its place.
  mem_free_and_null(&entry->definition);
  LenString definition[PSTR_MAX_LEN + 1];
  definition[0] = static_cast<uint8_t>(std::min(text.length, PSTR_MAX_LEN));
  std::memcpy(definition + 1, text.chars, definition[0]);
  entry->definition = pstr_dup(definition);
  // A name the document cannot hold is written out like a formula.
  entry->reference_flag = single_ref && name_is_valid(entry->name) ? 1 : 0;
  return entry->definition != nullptr;
}

// Whether a decoded reference is defined in the document.
bool defines(const BiffNameEntry &entry, int workbook) {
  // The empty name is ruled out first, because the tests below read its first character.
  if (entry.reference_flag == 0 || entry.name[0] == 0) return false;
  const uint8_t first = entry.name[1];
  // The two modes differ in what they accept: a name starting with character 7 is defined for a
  // workbook but not for a single worksheet, which refuses one-character names as well.
  if (workbook) return first != 1;
  return entry.name[0] != 1 && first != 1 && first != 7;
}

}  // namespace

int plain_store_unsupported(ExcelReader *r, CellImage *image, const char *text, int length) {
  LenString out[PSTR_MAX_LEN + 1];
  join_text(out, MSG_BIFF_FORMULA_TEXT_PREFIX, 4, text, std::min(length, UNSUPPORTED_TEXT_MAX), "");
  return store_text_here(r, image, out);
}

int plain_formula_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  const int length = biff_body_length(r);
  const bool v2 = plain_biff2(r);
  // BIFF2 has a seven-byte cell head, the result at 7, a flag byte at 15 and a one-byte token
  // count at 16. BIFF3 and BIFF4 have a six-byte head, the result at 6, a flag word at 14 and a
  // two-byte count at 16.
  const int tokens_at = v2 ? 17 : 18;
  if (length < tokens_at) return 1;
  const int count = v2 ? body[16] : le_get_u16(body + 16);
  // Tokens that run past the body are not read.
  if (tokens_at + count > length) return 1;
  const int row = le_get_u16(body);
  const int column = plain_column(r, le_get_u16(body + 2));
  if (row > SHEET_LAST_ROW || column > SHEET_LAST_COLUMN) return 1;
  CellImage *image = &r->loop->image;
  if (!plain_cell_prologue(r, row, column, body + 4, image)) return 0;
  image->format &= static_cast<uint16_t>(~0x0004);
  FormulaText text;
  int16_t unsupported = 0, single_ref = 0, has_exp = 0, has_table = 0;
  if (!decode(r, body + tokens_at, count, 0, &text, &single_ref, &unsupported, &has_exp,
              &has_table)) {
    return 0;
  }
  r->plain->has_table = has_table;
  // The order of these tests matters: has_exp stores no formula here, as plain_array_record fills
  // the cells of an ARRAY range itself. Next, an unsupported formula becomes text, a table formula
  // keeps its cached result, and what remains is compiled.
  if (has_exp) return 1;
  if (unsupported) return plain_store_unsupported(r, image, text.chars, text.length);
  if (has_table) return store_cached(r, body + (v2 ? 7 : 6), image);
  const bool always = v2 ? body[15] != 0 : (le_get_u16(body + 14) & 1) != 0;
  return compile_and_store(r, text, image, always);
}

int plain_array_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  const int length = biff_body_length(r);
  const bool v2 = plain_biff2(r);
  const int tokens_at = v2 ? 8 : 10;
  if (length < tokens_at) return 1;
  const int count = v2 ? body[7] : le_get_u16(body + 8);
  if (tokens_at + count > length) return 1;
  const int first_row = le_get_u16(body);
  const int last_row = std::min<int>(le_get_u16(body + 2), SHEET_LAST_ROW);
  const int first_column = plain_column(r, body[4]);
  const int last_column = std::min(plain_column(r, body[5]), SHEET_LAST_COLUMN);
  // Skips a range that is reversed as well as one that starts outside the sheet, since the last
  // row and column were cut to the sheet above.
  if (first_row > last_row || first_column > last_column) return 1;
  const uint64_t cells = static_cast<uint64_t>(last_row - first_row + 1) *
                         static_cast<uint64_t>(last_column - first_column + 1);
  // A short record can ask for a great many cells: rows 0 to 999 by columns 0 to 9 are 10,000. The
  // whole need is checked before the first cell is stored, and the 64-bit product cannot overflow.
  if (!mem_bulk_fits(cells * CELL_STORED_BYTES)) {
    mem_report_out_of_memory();
    return 0;
  }
  FormulaText text;
  int16_t unsupported = 0, single_ref = 0, has_exp = 0, has_table = 0;
  if (!decode(r, body + tokens_at, count, 0, &text, &single_ref, &unsupported, &has_exp,
              &has_table)) {
    return 0;
  }
  LenString value[PSTR_MAX_LEN + 1];
  // An array formula is not compiled: every cell of the range gets the same text, closed by "}".
  join_text(value, MSG_BIFF_ARRAY_TEXT_PREFIX, 5, text.chars, text.length, "}");
  for (int row = first_row; row <= last_row; ++row) {
    for (int c = first_column; c <= last_column; ++c) {
      current_row = static_cast<int16_t>(row);
      current_column = static_cast<int16_t>(c);
      if (!store_text_here(r, &r->loop->image, value)) return 0;
    }
  }
  return 1;
}

// Queues one name with its tokens still undecoded; plain_define_names decodes them when the
// substream or the import ends. The tokens are copied because the next record overwrites the read
// buffer.
int plain_name_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  const int length = biff_body_length(r);
  const bool v2 = plain_biff2(r);
  const int name_at = v2 ? 5 : 6;
  const int name_length = body[3];
  if (length < name_at) return 1;
  const int count = v2 ? body[4] : le_get_u16(body + 4);
  const int tokens_at = name_at + name_length;
  // Covers the name as well as the tokens, so both copies below stay inside the body.
  if (tokens_at + count > length) return 1;
  LenString name[PSTR_MAX_LEN + 1];
  if (!v2 && name_length == 1) {
    c_to_pstr(biff_builtin_name(body[name_at]), name);
  } else {
    name[0] = static_cast<uint8_t>(name_length);
    std::memcpy(name + 1, body + name_at, static_cast<size_t>(name_length));
  }
  if (!grow_names(r)) return 0;
  BiffNameEntry entry{};
  entry.name = pstr_dup(name);
  entry.token_length = static_cast<uint16_t>(count);
  // The block runs to the end of the body and so keeps the bytes after the tokens, while
  // token_length counts the tokens alone. The entry joins the table once both copies exist.
  if (entry.name == nullptr ||
      !mem_dup_block(body + tokens_at, reinterpret_cast<void **>(&entry.tokens),
                     static_cast<size_t>(length - tokens_at))) {
    mem_free_and_null(&entry.name);
    return 0;
  }
  r->state.names[r->state.name_count++] = entry;
  return 1;
}

// Decodes each queued name, then defines it in the document or writes it below the data. A
// reference that `defines` turns down is neither defined nor written.
int plain_define_names(ExcelReader *r, int workbook) {
  for (int i = 0; i < r->state.name_count; ++i) {
    BiffNameEntry &entry = r->state.names[i];
    if (!decode_name(r, &entry)) return 0;
    if (defines(entry, workbook)) {
      compile_import_mode = 1;
      const int defined = name_define(entry.name, entry.definition);
      // Reset before the result is looked at, so that a failure does not leave import mode on.
      compile_import_mode = 0;
      if (!defined) return 0;
    }
    // In a workbook the cells are written for the first sheet alone, and not for names starting
    // with character 1.
    const bool written = entry.reference_flag == 0 && entry.definition[0] != 0 &&
                         (!workbook || (entry.name[1] != 1 && r->state.sheet_counter == 1));
    if (written && !store_name_cell(r, entry)) return 0;
  }
  return 1;
}

// Puts the header and then the footer in the next free rows and points each band at its cell. From
// row 11, with both present, they take 11 and 12 and leave 13 for the names; an empty header
// leaves row 11 to the footer.
int plain_store_page_texts(ExcelReader *r) {
  WorksheetDocument *d = r->document;
  PageBand *bands[2] = {&d->header_band, &d->footer_band};
  const LenString *texts[2] = {r->plain->header, r->plain->footer};
  for (int i = 0; i < 2; ++i) {
    if (texts[i][0] == 0 || r->plain->row > SHEET_LAST_ROW) continue;
    current_row = static_cast<int16_t>(r->plain->row);
    current_column = below_column(r);
    CellImage image{};
    if (!biff_store_text_cell(r, &image, texts[i])) return 0;
    int16_t *source = bands[i]->source;
    // First and last row, then first and last column: a range of one cell.
    source[0] = source[1] = current_row;
    source[2] = source[3] = current_column;
    bands[i]->kind = PAGE_REFERENCE_KIND;
    r->plain->row++;
  }
  return 1;
}

// The strings go before the table that points to them. Count and room return to 0 together, so
// grow_names starts afresh for the next substream of a workbook.
void plain_free_names(ExcelReader *r) {
  for (int i = 0; i < r->state.name_count; ++i) {
    BiffNameEntry &entry = r->state.names[i];
    mem_free_and_null(&entry.name);
    mem_free_and_null(&entry.definition);
    mem_free_and_null(&entry.tokens);
  }
  mem_free_and_null(&r->state.names);
  r->state.name_count = 0;
  r->plain->name_room = 0;
}
