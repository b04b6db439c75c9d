// NAME records: the workbook's names, kept with their token lists until
// the sheets they refer to exist. At every EOF the names not yet known to
// be references are decoded; a name whose definition is one reference is
// defined in the document, the others are written as text at the end of
// the import.
#include <cstring>

#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/text_import.h"  // import_field_cut

namespace {

// A built-in name is stored as a one-character code.
const char *const BuiltinNames[] = {
    "Consolidate_Area", "Auto_Open",       "Auto_Close",   "Extract",  "Database",
    "Criteria",         "Print_Area",      "Print_Titles", "Recorder", "Data_Form",
    "Auto_Activate",    "Auto_Deactivate", "Sheet_Title",
};
constexpr int BUILTIN_NAME_COUNT = sizeof BuiltinNames / sizeof BuiltinNames[0];
const char *const UNKNOWN_BUILTIN = "Unknown_Builtin";

// NAME: option word at 0 (0x0020 built-in), name length byte at 3, token
// count u16 at 4, the name from 14 (BIFF8: an option byte, then the
// characters), the tokens right after it.
constexpr int32_t NAME_TEXT = 14;
constexpr uint16_t NAME_BUILTIN = 0x0020;

// Reads the name; the offset of the tokens, or -1 when the name runs past
// the record.
int32_t read_name(ExcelReader *r, const uint8_t *body, int32_t length, LenString *name) {
  const int count = body[3];
  name[0] = 0;
  if (!biff_is_biff8(r)) {
    if (count > length - NAME_TEXT) return -1;
    biff_append_file_text(name, body + NAME_TEXT, count, false);
    return NAME_TEXT + count;
  }
  if (length <= NAME_TEXT) return -1;
  const bool wide = body[NAME_TEXT] & 0x01;
  const int32_t size = wide ? 2 * count : count;
  if (size > length - NAME_TEXT - 1) return -1;
  biff_append_file_text(name, body + NAME_TEXT + 1, count, wide);
  return NAME_TEXT + 1 + size;
}

int add_entry(ExcelReader *r, const LenString *name, const uint8_t *tokens, uint16_t count) {
  if (r->state.name_count == UINT16_MAX) return 1;
  if (!biff_grow_array(reinterpret_cast<void **>(&r->state.names), r->state.name_count,
                       sizeof(BiffNameEntry)))
    return 0;
  BiffNameEntry entry{};
  entry.name = pstr_dup(name);
  void *copy = nullptr;
  if (entry.name == nullptr || !mem_dup_block(tokens, &copy, count)) {
    mem_free_and_null(&entry.name);
    return 0;
  }
  entry.tokens = static_cast<uint8_t *>(copy);
  entry.token_length = count;
  r->state.names[r->state.name_count++] = entry;
  return 1;
}

// Whether the decoded definition goes into the document as a name: a
// reference, and a name this system can hold (hidden names, which begin
// with a control code, and names with other characters stay text).
bool defines_name(const BiffNameEntry &entry) {
  return entry.reference_flag && name_is_valid(entry.name);
}

int decode_entry(ExcelReader *r, BiffNameEntry *entry) {
  int16_t unsupported = 0, single_ref = 0, has_exp = 0, has_table = 0;
  int16_t n = decode_biff_formula(r, entry->tokens, entry->token_length, 1, 0, &unsupported,
                                  &single_ref, &has_exp, &has_table);
  if (n < 0) return 0;
  LenString text[PSTR_MAX_LEN + 1] = {0};
  if (n > PSTR_MAX_LEN) import_field_cut = 1;
  biff_append_cut(text, reinterpret_cast<const uint8_t *>(r->state.text),
                  n < PSTR_MAX_LEN ? n : PSTR_MAX_LEN);
  if (!pstr_assign(&entry->definition, text)) return 0;
  entry->reference_flag = single_ref && !unsupported && n <= PSTR_MAX_LEN;
  if (!defines_name(*entry)) {
    entry->reference_flag = 0;
    return 1;
  }
  return biff_define_imported(entry->name, entry->definition);
}

}  // namespace

const char *biff_builtin_name(unsigned code) {
  return code < BUILTIN_NAME_COUNT ? BuiltinNames[code] : UNKNOWN_BUILTIN;
}

int biff_name_record(ExcelReader *r) {
  const uint8_t *body = r->state.buffer;
  const int32_t length = biff_body_length(r);
  if (length < NAME_TEXT) return add_entry(r, reinterpret_cast<const LenString *>(""), nullptr, 0);
  LenString name[PSTR_MAX_LEN + 1];
  const int32_t tokens = read_name(r, body, length, name);
  // The code of a built-in name, as the file has it (the first character).
  const int32_t first = biff_is_biff8(r) ? NAME_TEXT + 1 : NAME_TEXT;
  if (tokens >= 0 && body[3] == 1) {
    const unsigned code = body[first];
    if ((le_get_u16(body) & NAME_BUILTIN) || code < BUILTIN_NAME_COUNT)
      c_to_pstr(biff_builtin_name(code), name);
  }
  // A damaged name keeps its place: the decoder counts names by position.
  const uint16_t count = le_get_u16(body + 4);
  if (tokens < 0 || count > length - tokens) return add_entry(r, name, nullptr, 0);
  return add_entry(r, name, body + tokens, count);
}

int biff_decode_pending_names(ExcelReader *r) {
  for (int i = 0; i < r->state.name_count; i++) {
    BiffNameEntry *entry = &r->state.names[i];
    if (entry->reference_flag || entry->token_length == 0) continue;
    if (!decode_entry(r, entry)) return 0;
  }
  return 1;
}
