#include "db/native_text_set.h"

#include <cstring>

#include "foundation/memory.h"
#include "locale/conversion.h"
#include "locale/mbchar.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// The set the database layer hands texts over in.
constexpr const char *kSheetLocale = "en_US.8859-1";

// Converts `n` bytes of `in` into `out` (room for `space` bytes and a NUL),
// a character the target lacks (or a byte of no character) as "?": the
// bytes written. `step` gives the end of the source character at a place.
template <typename Step>
long convert(CodesetConversion *cv, const char *in, int n, char *out, int space, Step step) {
  char *at = out;
  while (n > 0 && space > 0) {
    int substituted = 0;
    if (gl_convert_run(cv, &in, &n, &at, &space, &substituted) == 0) break;
    if (cv->error == 14 || space <= 0) break;  // no room: the text is cut
    const char *next = step(in);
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
  if (set->to_client != nullptr) gl_close_conversion(set->to_client);
  if (set->to_sheet != nullptr) gl_close_conversion(set->to_sheet);
  *set = NativeTextSet{};
}

char *native_text_to_client(const NativeTextSet *set, const char *text) {
  const int n = static_cast<int>(std::strlen(text));
  const int room = gl_convert_bound(set->to_client, n) + 1;
  auto *out = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(room) + 1));
  if (out == nullptr) return nullptr;
  // The sheet's set has one byte a character.
  convert(set->to_client, text, n, out, room, [](const char *at) { return at + 1; });
  return out;
}

bool native_text_to_sheet(const NativeTextSet *set, char *text, size_t size) {
  const size_t n = strnlen(text, size);
  auto *out = static_cast<char *>(mem_alloc_zero(n + 1));
  if (out == nullptr) return false;
  LocaleContext *client = sqlval_client_locale();
  convert(set->to_sheet, text, static_cast<int>(n), out, static_cast<int>(n),
          [client](const char *at) { return gl_next_char(client, at); });
  std::memcpy(text, out, std::strlen(out) + 1 <= size ? std::strlen(out) + 1 : size);
  mem_free_and_null(&out);
  return true;
}
