/*
 * Shifts case, trims blanks, finds base names and tests character ranges by the rules of the
 * client locale. Each function fetches the locale anew and takes a plain path when it can: table
 * lookup, byte scan or code comparison. Otherwise it works on whole multibyte characters through
 * the gl_ library. Without a locale the shifts leave the text alone, while the others use their
 * plain path.
 */
#include <cstring>

#include "foundation/memory.h"
#include "locale/charclass.h"
#include "locale/collate.h"
#include "locale/context.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwide.h"
#include "sqlclient/assoc/oslib_collate.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

typedef int32_t (*CaseMapFn)(LocaleContext *context, char *out, const char *text);

// Maps s in place: a single-byte locale through its table, else through
// the library, by way of a temporary buffer when the text may grow.
void shift(char *s, uint8_t *LocaleContext::*table, CaseMapFn map) {
  LocaleContext *locale = sqlval_client_locale();
  if (s == nullptr || locale == nullptr) return;
  if (locale->single_byte && locale->*table != nullptr) {
    for (unsigned char *p = reinterpret_cast<unsigned char *>(s); *p != 0; p++)
      *p = (locale->*table)[*p];
    return;
  }
  int32_t length = static_cast<int32_t>(std::strlen(s));
  // Both sizes count the terminator: a text of 5 bytes asks about 6, and only an answer above 6
  // needs the temporary buffer.
  int32_t room = gl_expand_size(locale, length + 1);
  if (room <= length + 1) {
    map(locale, s, s);
    return;
  }
  auto *temp = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(room)));
  if (temp == nullptr) return;
  // The result goes back over s with its terminator, so the caller's buffer must have room for any
  // growth.
  if (map(locale, temp, s) >= 0) std::memcpy(s, temp, std::strlen(temp) + 1);
  mem_free_and_null(&temp);
}

// Returning 0 says only that s was not null; a shift that could not be done is not reported.
int checked(char *s, void (*shift_fn)(char *)) {
  cli_errno = CLI_OK;
  if (s == nullptr) {
    cli_errno = CLI_ENULL;
    return -1;
  }
  shift_fn(s);
  return 0;
}

}  // namespace

int cli_rtrim_len_locale(const char *p, int n) {
  LocaleContext *locale = sqlval_client_locale();
  if (locale == nullptr || locale->single_byte) return cli_rtrim_len(p, n);
  // Walk forward: only whole characters can be blanks.
  int end = 0;
  for (int at = 0; at < n;) {
    int32_t length = gl_mblen(locale, p + at, n - at);
    // An invalid byte counts as one character, so the walk still moves on.
    if (length <= 0) length = 1;
    // Blanks inside the text stay: for "a b " end becomes 1, then 3, and the last blank leaves it
    // there.
    if (!gl_mb_class_test_n(locale, p + at, length, GL_CLASS_BLANK)) end = at + length;
    at += length;
  }
  return end;
}

const char *cli_basename(const char *path) {
  LocaleContext *locale = sqlval_client_locale();
  if (locale == nullptr || locale->single_byte) {
    const char *slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
  }
  const char *base = path;
  for (const char *p = path; p != nullptr && *p != '\0';) {
    const char *next = gl_next_char(locale, p);
    // A '/' byte counts only when it is a whole character, not the start of a longer one.
    if (*p == '/' && next == p + 1) base = next;
    p = next;
  }
  return base;
}

void cli_downshift(char *s) { shift(s, &LocaleContext::lower_table, gl_str_tolower); }

void cli_upshift(char *s) { shift(s, &LocaleContext::upper_table, gl_str_toupper); }

int cli_downshift_checked(char *s) { return checked(s, cli_downshift); }

int cli_upshift_checked(char *s) { return checked(s, cli_upshift); }

int cli_char_in_range(uint32_t c, uint32_t lo, uint32_t hi) {
  LocaleContext *locale = sqlval_client_locale();
  if (locale == nullptr || locale->code_order) return lo <= c && c <= hi ? 1 : 0;
  const GlWchar wc[2] = {c, 0}, wlo[2] = {lo, 0}, whi[2] = {hi, 0};
  return gl_wcscoll(locale, wlo, wc) <= 0 && gl_wcscoll(locale, wc, whi) <= 0 ? 1 : 0;
}
