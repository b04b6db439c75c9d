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

void free_name_lists(ExcelReader *r) {
  for (int i = 0; i < r->state.extern_name_list_count; i++)
    free_name_list(&r->state.extern_names[i]);
  mem_free_and_null(&r->state.extern_names);
  r->state.extern_name_list_count = 0;
}

void free_sheets5(ExcelReader *r) {
  const int count = r->state.extern_sheets5 == nullptr ? 0 : r->state.extern_sheet_count;
  for (int i = 0; i < count; i++) {
    mem_free_and_null(&r->state.extern_sheets5[i].book);
    mem_free_and_null(&r->state.extern_sheets5[i].sheet);
  }
  mem_free_and_null(&r->state.extern_sheets5);
  r->state.extern_sheet_count = 0;
  r->state.extern_capacity = 0;
}

// Makes the name-list table `count` lists long, the new ones empty.
int size_name_lists(ExcelReader *r, uint16_t count) {
  const uint16_t old = r->state.extern_name_list_count;
  if (count <= old) return 1;
  if (!mem_resize(&r->state.extern_names, sizeof(BiffExternNames) * old,
                  sizeof(BiffExternNames) * count))
    return 0;
  r->state.extern_name_list_count = count;
  return 1;
}

// BIFF5: room for one more sheet entry, and its name list.
int room_for_sheet5(ExcelReader *r) {
  const uint16_t room = r->state.extern_capacity;
  if (r->state.extern_sheet_count < room) return size_name_lists(r, room);
  if (room == UINT16_MAX) return 1;
  const uint16_t grown = room < 4 ? 4 : (room > UINT16_MAX / 2 ? UINT16_MAX : 2 * room);
  if (!mem_resize(&r->state.extern_sheets5, sizeof(BiffExternSheet5) * room,
                  sizeof(BiffExternSheet5) * grown))
    return 0;
  r->state.extern_capacity = grown;
  return size_name_lists(r, grown);
}

int externsheet8(ExcelReader *r, const uint8_t *body, int32_t length) {
  if (length < 2) return 1;
  int32_t count = le_get_u16(body);
  if (count > (length - 2) / 6) count = (length - 2) / 6;  // never past the record
  for (int32_t i = 0; i < count && r->state.extern_sheet_count < UINT16_MAX; i++) {
    if (!biff_grow_array(reinterpret_cast<void **>(&r->state.extern_sheets),
                         r->state.extern_sheet_count, sizeof(BiffExternSheet)))
      return 0;
    const uint8_t *e = body + 2 + 6 * i;
    r->state.extern_sheets[r->state.extern_sheet_count++] =
        BiffExternSheet{le_get_u16(e), le_get_u16(e + 2), le_get_u16(e + 4)};
  }
  return 1;
}

int externsheet5(ExcelReader *r, const uint8_t *body, int32_t length) {
  if (length < 1) return 1;
  if (!room_for_sheet5(r)) return 0;
  if (r->state.extern_sheet_count >= r->state.extern_capacity) return 1;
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
  free_name_list(&r->state.extern_names[r->state.extern_sheet_count]);
  r->state.extern_sheets5[r->state.extern_sheet_count++] = entry;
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

int add_book(ExcelReader *r, const BiffSegments *joined) {
  const uint16_t n = r->state.extern_book_count;
  if (n == UINT16_MAX) return 1;
  if (n == r->state.extern_book_rooms) {
    const uint16_t grown = n < 4 ? 4 : (n > UINT16_MAX / 2 ? UINT16_MAX : 2 * n);
    if (!mem_resize(&r->state.extern_books, sizeof(BiffExternBook) * n,
                    sizeof(BiffExternBook) * grown))
      return 0;
    r->state.extern_book_rooms = grown;
  }
  if (!size_name_lists(r, static_cast<uint16_t>(n + 1))) return 0;
  BiffExternBook *book = &r->state.extern_books[n];
  *book = BiffExternBook{};
  r->state.extern_book_count++;
  if (joined->size < 4 || joined->data[2] < 2) return 1;  // this workbook, or add-ins
  BiffStringCursor cursor{joined, 2, 0, false};
  return read_book(&cursor, le_get_u16(joined->data), book);
}

}  // namespace

int biff_externcount_record(ExcelReader *r) {
  const uint16_t n = biff_body_length(r) >= 2 ? le_get_u16(r->state.buffer) : 0;
  free_name_lists(r);
  if (!biff_is_biff8(r)) {
    free_sheets5(r);
    if (n > 0) {
      r->state.extern_sheets5 =
          static_cast<BiffExternSheet5 *>(mem_alloc_zero(sizeof(BiffExternSheet5) * n));
      if (r->state.extern_sheets5 == nullptr) return 0;
      r->state.extern_capacity = n;
    }
  }
  return size_name_lists(r, n);
}

int biff_externsheet_record(ExcelReader *r) {
  const uint8_t *body = r->state.buffer;
  const int32_t length = biff_body_length(r);
  return biff_is_biff8(r) ? externsheet8(r, body, length) : externsheet5(r, body, length);
}

int biff_supbook_record(ExcelReader *r) {
  if (!biff_is_biff8(r)) return 1;
  BiffSegments joined{};
  if (!biff_join_segments(r, &joined)) return 0;
  const int ok = add_book(r, &joined);
  biff_free_segments(&joined);
  return ok;
}

// EXTERNNAME: name length byte at 6, the characters from 7 (BIFF8: an
// option byte at 7, then the characters). A name before any book or sheet
// has no list to join and is left out.
int biff_externname_record(ExcelReader *r) {
  const uint8_t *body = r->state.buffer;
  const int32_t length = biff_body_length(r);
  const int owner =
      biff_is_biff8(r) ? r->state.extern_book_count - 1 : r->state.extern_sheet_count - 1;
  if (owner < 0 || owner >= r->state.extern_name_list_count || length < 7) return 1;
  LenString name[PSTR_MAX_LEN + 1] = {0};
  if (biff_is_biff8(r)) {
    biff_unicode_text(body + 6, length - 6, 1, name);
  } else {
    biff_append_file_text(name, body + 7, body[6] < length - 7 ? body[6] : length - 7, false);
  }
  BiffExternNames *list = &r->state.extern_names[owner];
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

void biff_free_extern_tables(ExcelReader *r) {
  free_name_lists(r);
  free_sheets5(r);
  mem_free_and_null(&r->state.extern_sheets);
  r->state.extern_sheet_count = 0;
  for (int i = 0; i < r->state.extern_book_count; i++) {
    BiffExternBook *book = &r->state.extern_books[i];
    for (int s = 0; s < book->sheet_count; s++) mem_free_and_null(&book->sheets[s]);
    mem_free_and_null(&book->sheets);
    mem_free_and_null(&book->book);
  }
  mem_free_and_null(&r->state.extern_books);
  r->state.extern_book_count = 0;
  r->state.extern_book_rooms = 0;
}
