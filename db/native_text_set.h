// The sheet's texts between the database layer's set (ISO 8859-1, once
// the layer has translated them) and the code set of the native client's
// locale, through the conversions of the client's locale library, opened
// when the two sets differ. Characters the other set lacks become "?".
#ifndef VORLA_DB_NATIVE_TEXT_SET_H
#define VORLA_DB_NATIVE_TEXT_SET_H

#include <cstddef>
#include <cstdint>

struct CodesetConversion;
struct NativeEsqlCalls;
struct SqlDescriptorArea;

struct NativeTextSet {
  CodesetConversion *to_client;  // null when the sets agree
  CodesetConversion *to_sheet;
};

// Opens the pair for the client's locale: 0, or -1 when the client's
// locale or a conversion cannot be loaded.
int native_text_set_open(NativeTextSet *set);
void native_text_set_close(NativeTextSet *set);
// Whether texts are converted at all.
inline bool native_text_set_converts(const NativeTextSet *set) {
  return set != nullptr && set->to_client != nullptr;
}
// A copy of `text` in the client's set, a memory block the caller frees;
// null when there is no memory.
char *native_text_to_client(const NativeTextSet *set, const char *text);
// Converts the client's NUL-terminated text in `text` (`size` bytes of
// room) into the sheet's set, in place; a text of the client's set never
// grows. False when there is no memory.
bool native_text_to_sheet(const NativeTextSet *set, char *text, size_t size);
// The same for `length` bytes of the client's set: the converted length,
// or -1 when there is no memory.
int32_t native_bytes_to_sheet(const NativeTextSet *set, char *bytes, int32_t length);
// Every text column of a fetched row into the sheet's set: false when
// there is no memory. A null set converts nothing.
bool native_area_to_sheet(const NativeTextSet *set, SqlDescriptorArea *area);
// Prepares `text` sent in the client's set: the client's code, -406 in
// sqlca when there is no memory.
int native_prepare_text(const NativeEsqlCalls *esql, const NativeTextSet *set,
                        const char *statement, const char *text);

#endif
