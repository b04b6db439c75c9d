/*
 * Carries texts between the sheet's locale and the native client's through a pair of conversions
 * held in a NativeTextSet. Statements go out as converted copies, while fetched columns are
 * rewritten in place; both directions share one loop, which differs only in how it finds the end
 * of a character. The set must be opened before use. A null set, or one without to_client, makes
 * row conversion and statement preparation pass texts through unchanged.
 */
#include "db/native_text_set.h"

#include <cstring>

#include "db/native_esql_calls.h"
#include "foundation/memory.h"
#include "locale/conversion.h"
#include "locale/mbchar.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/sqlca.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// The set the database layer hands texts over in.
constexpr const char *kSheetLocale = "en_US.8859-1";
constexpr int kClientNoMemory = -406;

// Converts `n` bytes of `in` into `out` (room for `space` bytes and a NUL),
// a character the target lacks (or a byte of no character) as "?": the
// bytes written. `step` gives the end of the source character at a place.
template <typename Step>
long convert(CodesetConversion *cv, const char *in, int n, char *out, int space, Step step) {
  char *at = out;
  while (n > 0 && space > 0) {
    int substituted = 0;
    // The run moves in, n, at and space itself, so when it stops they describe the character it
    // stopped at and the room left.
    if (gl_convert_run(cv, &in, &n, &at, &space, &substituted) == 0) break;
    if (cv->error == 14 || space <= 0) break;  // no room: the text is cut
    const char *next = step(in);
    // A step that gives null, stands still or passes the end of the input skips one byte instead:
    // with 3 bytes left and a step of 4, n becomes 2 and not -1.
    if (next == nullptr || next <= in || next - in > n) next = in + 1;
    n -= static_cast<int>(next - in);
    in = next;
    *at++ = '?';
    --space;
  }
  *at = '\0';
  return at - out;
}

}  // namespace

int native_text_set_open(NativeTextSet *set) {
  *set = NativeTextSet{};
  if (sqlval_locale_init(SQLVAL_MODE_CLIENT) != 0) return -1;
  const char *client = sqlval_locale_state()->names[0];
  return sqlval_open_conversion_pair(kSheetLocale, client, &set->to_client, &set->to_sheet) == 0
             ? 0
             : -1;
}

void native_text_set_close(NativeTextSet *set) {
  // The reset below makes a second close do nothing.
  if (set->to_client != nullptr) gl_close_conversion(set->to_client);
  if (set->to_sheet != nullptr) gl_close_conversion(set->to_sheet);
  *set = NativeTextSet{};
}

char *native_text_to_client(const NativeTextSet *set, const char *text) {
  const int n = static_cast<int>(std::strlen(text));
  // convert counts its space without the NUL, so the block is one byte larger than room.
  const int room = gl_convert_bound(set->to_client, n) + 1;
  auto *out = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(room) + 1));
  if (out == nullptr) return nullptr;
  // The sheet's set has one byte a character.
  convert(set->to_client, text, n, out, room, [](const char *at) { return at + 1; });
  return out;
}

int32_t native_bytes_to_sheet(const NativeTextSet *set, char *bytes, int32_t length) {
  auto *out = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(length) + 1));
  if (out == nullptr) return -1;
  LocaleContext *client = sqlval_client_locale();
  const auto converted =
      static_cast<int32_t>(convert(set->to_sheet, bytes, length, out, length,
                                   [client](const char *at) { return gl_next_char(client, at); }));
  // The output had only length bytes of space, so it fits back; no NUL is copied.
  std::memcpy(bytes, out, static_cast<size_t>(converted));
  mem_free_and_null(&out);
  return converted;
}

bool native_text_to_sheet(const NativeTextSet *set, char *text, size_t size) {
  const auto n = static_cast<int32_t>(strnlen(text, size));
  const int32_t converted = native_bytes_to_sheet(set, text, n);
  if (converted < 0) return false;
  // A text that still fills the whole field gets no terminator: with size 10, 3 converted bytes
  // put the NUL at index 3, but 10 put none.
  if (static_cast<size_t>(converted) < size) text[converted] = '\0';
  return true;
}

bool native_area_to_sheet(const NativeTextSet *set, SqlDescriptorArea *area) {
  if (!native_text_set_converts(set) || area == nullptr) return true;
  for (int16_t i = 0; i < area->count; ++i) {
    SqlVariable *v = &area->vars[i];
    const bool text = v->type == HOST_CHAR || v->type == HOST_STRING || v->type == HOST_VARCHAR;
    // A negative indicator marks an SQL NULL, whose data holds no text to convert.
    if (!text || v->data == nullptr || v->length <= 0 ||
        (v->indicator != nullptr && *v->indicator < 0))
      continue;
    if (!native_text_to_sheet(set, v->data, static_cast<size_t>(v->length))) return false;
  }
  return true;
}

int native_prepare_text(const NativeEsqlCalls *esql, const NativeTextSet *set,
                        const char *statement, const char *text) {
  if (!native_text_set_converts(set)) return esql->prepare(statement, text);
  char *sent = native_text_to_client(set, text);
  // The code goes both to sqlca and to the caller, so either may be tested.
  if (sent == nullptr) return sqlca.sqlcode = kClientNoMemory;
  const int code = esql->prepare(statement, sent);
  mem_free_and_null(&sent);
  return code;
}
