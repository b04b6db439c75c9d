// External references that the formula decoder reads: EXTERNCOUNT sizes
// the tables of a BIFF5 substream, EXTERNSHEET adds sheets (BIFF5: a
// document name each; BIFF8: reference entries {book, first and last
// sheet}), SUPBOOK adds the books of BIFF8, EXTERNNAME the names of the
// last book or sheet. Every count from the file is bounded by the data.
#include <cstring>

#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"

namespace {

void free_name_list(BiffExternNames *list) {
  for (int i = 0; i < list->count; i++) mem_free_and_null(&list->names[i]);
  mem_free_and_null(&list->names);
  list->count = 0;
}

void free_name_lists() {
  for (int i = 0; i < biff_state.extern_name_list_count; i++)
    free_name_list(&biff_state.extern_names[i]);
  mem_free_and_null(&biff_state.extern_names);
  biff_state.extern_name_list_count = 0;
}

void free_sheets5() {
  const int count = biff_state.extern_sheets5 == nullptr ? 0 : biff_state.extern_sheet_count;
  for (int i = 0; i < count; i++) {
    mem_free_and_null(&biff_state.extern_sheets5[i].book);
    mem_free_and_null(&biff_state.extern_sheets5[i].sheet);
  }
  mem_free_and_null(&biff_state.extern_sheets5);
  biff_state.extern_sheet_count = 0;
  biff_state.extern_capacity = 0;
}

// Makes the name-list table `count` lists long, the new ones empty.
int size_name_lists(uint16_t count) {
  const uint16_t old = biff_state.extern_name_list_count;
  if (count <= old) return 1;
  if (!mem_resize(&biff_state.extern_names, sizeof(BiffExternNames) * old,
                  sizeof(BiffExternNames) * count))
    return 0;
  biff_state.extern_name_list_count = count;
  return 1;
}

// BIFF5: room for one more sheet entry, and its name list.
int room_for_sheet5() {
  const uint16_t room = biff_state.extern_capacity;
  if (biff_state.extern_sheet_count < room) return size_name_lists(room);
  if (room == UINT16_MAX) return 1;
  const uint16_t grown = room < 4 ? 4 : (room > UINT16_MAX / 2 ? UINT16_MAX : 2 * room);
  if (!mem_resize(&biff_state.extern_sheets5, sizeof(BiffExternSheet5) * room,
                  sizeof(BiffExternSheet5) * grown))
    return 0;
  biff_state.extern_capacity = grown;
  return size_name_lists(grown);
}

int externsheet8(const uint8_t *body, int32_t length) {
  if (length < 2) return 1;
  int32_t count = le_get_u16(body);
  if (count > (length - 2) / 6) count = (length - 2) / 6;  // never past the record
  for (int32_t i = 0; i < count && biff_state.extern_sheet_count < UINT16_MAX; i++) {
    if (!biff_grow_array(reinterpret_cast<void **>(&biff_state.extern_sheets),
                         biff_state.extern_sheet_count, sizeof(BiffExternSheet)))
      return 0;
    const uint8_t *e = body + 2 + 6 * i;
    biff_state.extern_sheets[biff_state.extern_sheet_count++] =
        BiffExternSheet{le_get_u16(e), le_get_u16(e + 2), le_get_u16(e + 4)};
  }
  return 1;
}

int externsheet5(const uint8_t *body, int32_t length) {
  if (length < 1) return 1;
  if (!room_for_sheet5()) return 0;
  if (biff_state.extern_sheet_count >= biff_state.extern_capacity) return 1;
  LenString encoded[PSTR_MAX_LEN + 1];
  encoded[0] = static_cast<uint8_t>(body[0] < length - 1 ? body[0] : length - 1);
  memcpy(encoded + 1, body + 1, encoded[0]);
  LenString book[PSTR_MAX_LEN + 1];
  const uint8_t *sheet = nullptr;
  biff_decode_document_name(book, &sheet, encoded);
  biff_document_name_to_internal(book, const_cast<LenString *>(sheet));
  BiffExternSheet5 entry{};
  if (!biff_dup_book_name(book, &entry.book)) return 0;
  if (sheet != nullptr && (entry.sheet = pstr_dup(sheet)) == nullptr) {
    mem_free_and_null(&entry.book);
    return 0;
  }
  free_name_list(&biff_state.extern_names[biff_state.extern_sheet_count]);
  biff_state.extern_sheets5[biff_state.extern_sheet_count++] = entry;
  return 1;
}

// The book name and sheet names of an external book; they stay null for
// the workbook itself and for add-ins.
int read_book(BiffStringCursor *cursor, uint16_t sheets, BiffExternBook *book) {
  LenString text[PSTR_MAX_LEN + 1];
  // The encoded name's codes are read as they are, translated once decoded.
  cursor->raw = true;
  const int read = biff_cursor_string(cursor, 2, text);
  cursor->raw = false;
  if (!read || text[0] == 0 || text[1] == 0 || text[1] == 2) return 1;
  LenString name[PSTR_MAX_LEN + 1];
  biff_decode_document_name(name, nullptr, text);
  biff_document_name_to_internal(name, nullptr);
  if (!biff_dup_book_name(name, &book->book)) return 0;
  // Each sheet name takes at least 3 bytes: no more names than the data holds.
  const int32_t most = (cursor->joined->size - cursor->pos) / 3;
  const uint16_t rooms = static_cast<uint16_t>(sheets < most ? sheets : most);
  if (rooms == 0) return 1;
  book->sheets = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * rooms));
  if (book->sheets == nullptr) return 0;
  while (book->sheet_count < rooms && biff_cursor_string(cursor, 2, text)) {
    if ((book->sheets[book->sheet_count] = pstr_dup(text)) == nullptr) return 0;
    book->sheet_count++;
  }
  return 1;
}

int add_book(const BiffSegments *joined) {
  const uint16_t n = biff_state.extern_book_count;
  if (n == UINT16_MAX) return 1;
  if (n == biff_state.extern_book_rooms) {
    const uint16_t grown = n < 4 ? 4 : (n > UINT16_MAX / 2 ? UINT16_MAX : 2 * n);
    if (!mem_resize(&biff_state.extern_books, sizeof(BiffExternBook) * n,
                    sizeof(BiffExternBook) * grown))
      return 0;
    biff_state.extern_book_rooms = grown;
  }
  if (!size_name_lists(static_cast<uint16_t>(n + 1))) return 0;
  BiffExternBook *book = &biff_state.extern_books[n];
  *book = BiffExternBook{};
  biff_state.extern_book_count++;
  if (joined->size < 4 || joined->data[2] < 2) return 1;  // this workbook, or add-ins
  BiffStringCursor cursor{joined, 2, 0, false};
  return read_book(&cursor, le_get_u16(joined->data), book);
}

}  // namespace

int biff_externcount_record() {
  const uint16_t n = biff_body_length() >= 2 ? le_get_u16(biff_state.buffer) : 0;
  free_name_lists();
  if (!biff_is_biff8()) {
    free_sheets5();
    if (n > 0) {
      biff_state.extern_sheets5 =
          static_cast<BiffExternSheet5 *>(mem_alloc_zero(sizeof(BiffExternSheet5) * n));
      if (biff_state.extern_sheets5 == nullptr) return 0;
      biff_state.extern_capacity = n;
    }
  }
  return size_name_lists(n);
}

int biff_externsheet_record() {
  const uint8_t *body = biff_state.buffer;
  const int32_t length = biff_body_length();
  return biff_is_biff8() ? externsheet8(body, length) : externsheet5(body, length);
}

int biff_supbook_record() {
  if (!biff_is_biff8()) return 1;
  BiffSegments joined{};
  if (!biff_join_segments(&joined)) return 0;
  const int ok = add_book(&joined);
  biff_free_segments(&joined);
  return ok;
}

// EXTERNNAME: name length byte at 6, the characters from 7 (BIFF8: an
// option byte at 7, then the characters). A name before any book or sheet
// has no list to join and is left out.
int biff_externname_record() {
  const uint8_t *body = biff_state.buffer;
  const int32_t length = biff_body_length();
  const int owner =
      biff_is_biff8() ? biff_state.extern_book_count - 1 : biff_state.extern_sheet_count - 1;
  if (owner < 0 || owner >= biff_state.extern_name_list_count || length < 7) return 1;
  LenString name[PSTR_MAX_LEN + 1] = {0};
  if (biff_is_biff8()) {
    biff_unicode_text(body + 6, length - 6, 1, name);
  } else {
    biff_append_file_text(name, body + 7, body[6] < length - 7 ? body[6] : length - 7, false);
  }
  BiffExternNames *list = &biff_state.extern_names[owner];
  if (list->count == UINT16_MAX) return 1;
  if (!biff_grow_array(reinterpret_cast<void **>(&list->names), list->count, sizeof(LenString *)))
    return 0;
  if ((list->names[list->count] = pstr_dup(name)) == nullptr) return 0;
  list->count++;
  return 1;
}

int biff_dup_book_name(const LenString *name, LenString **out) {
  *out = nullptr;
  if (name == nullptr) return 1;
  const size_t size = name[0] == PSTR_MAX_LEN ? name[1] + 2u : name[0] + 1u;
  void *copy = nullptr;
  if (!mem_dup_block(name, &copy, size)) return 0;
  *out = static_cast<LenString *>(copy);
  return 1;
}

void biff_free_extern_tables() {
  free_name_lists();
  free_sheets5();
  mem_free_and_null(&biff_state.extern_sheets);
  biff_state.extern_sheet_count = 0;
  for (int i = 0; i < biff_state.extern_book_count; i++) {
    BiffExternBook *book = &biff_state.extern_books[i];
    for (int s = 0; s < book->sheet_count; s++) mem_free_and_null(&book->sheets[s]);
    mem_free_and_null(&book->sheets);
    mem_free_and_null(&book->book);
  }
  mem_free_and_null(&biff_state.extern_books);
  biff_state.extern_book_count = 0;
  biff_state.extern_book_rooms = 0;
}
