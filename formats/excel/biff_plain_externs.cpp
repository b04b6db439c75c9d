// External references of BIFF2-4 files: the EXTERNCOUNT, EXTERNSHEET and
// EXTERNNAME records and the encoded document names they carry. The
// formula decoder reads the tables they fill.
#include <algorithm>

#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_plain.h"
#include "foundation/memory.h"

namespace {

// Room for a marked book name (255, its length, the characters), the
// sheet name the decoding leaves after it, and the sheet byte.
constexpr int ENCODED_NAME_ROOM = 2 * (PSTR_MAX_LEN + 2);

// The sheet number (counted from 1) in the last one or two characters.
int trailing_number(const uint8_t *chars, int count) {
  auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  if (count < 1 || !digit(chars[count - 1])) return 0;
  if (count >= 2 && digit(chars[count - 2])) {
    return (chars[count - 2] - '0') * 10 + chars[count - 1] - '0';
  }
  return chars[count - 1] - '0';
}

BiffExternNames *current_names(ExcelReader *r) {
  const int entry = r->state.extern_sheet_count - 1;
  if (entry < 0 || entry >= r->state.extern_capacity) return nullptr;
  return &r->state.extern_names[entry];
}

void free_name_list(BiffExternNames *list) {
  for (int i = 0; i < list->count; ++i) mem_free_and_null(&list->names[i]);
  mem_free_and_null(&list->names);
  list->count = 0;
}

}  // namespace

void biff_decode_document_name_v2_4(ExcelReader *r, LenString *out, const uint8_t *encoded) {
  const int count = encoded[0] > 0 ? encoded[0] - 1 : 0;
  const uint8_t *chars = encoded + 2;
  if (count >= 1 && encoded[1] == 1 && chars[0] == 9) {
    // The current document, and its sheet from the digits at the end.
    out[0] = 1;
    out[1] = 0;
    out[2] = static_cast<uint8_t>(std::max(0, trailing_number(chars, count) - 1));
    return;
  }
  const uint8_t *sheet_name = nullptr;
  biff_decode_document_name(out, &sheet_name, encoded);
  // A workbook's own sheet comes from the digits that end the sheet part.
  int sheet = 0;
  if (sheet_name != nullptr && r->state.file_kind == BIFF_KIND_4_WORKBOOK) {
    sheet = std::max(0, trailing_number(sheet_name + 1, sheet_name[0]) - 1);
  }
  const int marked = out[0] == PSTR_MAX_LEN ? 1 : 0;
  out[marked + out[marked] + 1] = static_cast<uint8_t>(sheet);
}

int plain_externcount_record(ExcelReader *r) {
  const uint16_t n = le_get_u16(plain_body(r));
  const uint16_t room = r->state.extern_capacity;
  for (int i = 0; i < room; ++i) free_name_list(&r->state.extern_names[i]);
  r->state.extern_sheet_count = 0;
  if (n <= room) return 1;
  if (!mem_resize(&r->state.extern_sheets5, room * sizeof(BiffExternSheet5),
                  n * sizeof(BiffExternSheet5)) ||
      !mem_resize(&r->state.extern_names, room * sizeof(BiffExternNames),
                  n * sizeof(BiffExternNames))) {
    return 0;
  }
  r->state.extern_capacity = n;
  r->state.extern_name_list_count = n;
  return 1;
}

int plain_externsheet_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  const int counter = r->state.extern_sheet_count;
  // A sheet entry beyond the count EXTERNCOUNT gave, or a name running
  // past the body, is not read.
  if (counter >= r->state.extern_capacity || 1 + body[0] > biff_body_length(r)) return 1;
  LenString decoded[ENCODED_NAME_ROOM + 1];
  biff_decode_document_name_v2_4(r, decoded, body);
  const int marked = decoded[0] == 0xFF ? 1 : 0;
  const size_t size = static_cast<size_t>(decoded[marked]) + marked + 2;
  BiffExternSheet5 &entry = r->state.extern_sheets5[counter];
  mem_free_and_null(&entry.book);
  mem_free_and_null(&entry.sheet);
  if (!mem_dup_block(decoded, reinterpret_cast<void **>(&entry.book), size)) return 0;
  free_name_list(&r->state.extern_names[counter]);
  r->state.extern_sheet_count++;
  return 1;
}

int plain_externname_record(ExcelReader *r) {
  BiffExternNames *list = current_names(r);
  // A name before any external sheet has no list to go to; a full list
  // takes no more.
  if (list == nullptr || list->count == UINT16_MAX) return 1;
  const uint8_t *body = plain_body(r);
  const int length = biff_body_length(r);
  const int at = plain_biff2(r) ? 0 : 2;
  if (at >= length || at + 1 + body[at] > length) return 1;
  const int name_length = body[at];
  uint8_t *entry = nullptr;
  if (!plain_biff2(r) && name_length >= 1 && body[at + 1] == 0x01) {
    // A name with a definition: 0xFF, the token count and the tokens.
    const int tokens_at = at + 1 + name_length;
    if (tokens_at + 2 > length) return 1;
    const int count = le_get_u16(body + tokens_at);
    if (tokens_at + 2 + count > length) return 1;
    if (!mem_dup_block(body + tokens_at - 1, reinterpret_cast<void **>(&entry),
                       static_cast<size_t>(count) + 3)) {
      return 0;
    }
    entry[0] = 0xFF;
  } else if (!mem_dup_block(body + at, reinterpret_cast<void **>(&entry),
                            static_cast<size_t>(name_length) + 1)) {
    return 0;
  }
  if (!biff_grow_array(reinterpret_cast<void **>(&list->names), list->count, sizeof(LenString *))) {
    mem_free_and_null(&entry);
    return 0;
  }
  list->names[list->count++] = entry;
  return 1;
}

void plain_free_externs(ExcelReader *r) {
  for (int i = 0; i < r->state.extern_capacity; ++i) {
    mem_free_and_null(&r->state.extern_sheets5[i].book);
    mem_free_and_null(&r->state.extern_sheets5[i].sheet);
    free_name_list(&r->state.extern_names[i]);
  }
  mem_free_and_null(&r->state.extern_sheets5);
  mem_free_and_null(&r->state.extern_names);
  r->state.extern_capacity = r->state.extern_name_list_count = 0;
  r->state.extern_sheet_count = 0;
}
