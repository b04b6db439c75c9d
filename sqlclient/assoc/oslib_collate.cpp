#include "sqlclient/assoc/oslib_collate.h"

#include <cstring>

#include "locale/charclass.h"
#include "locale/collate.h"
#include "locale/context.h"
#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"
#include "locale/wcscmp.h"
#include "sqlclient/assoc/oslib_nls.h"
#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

int sign_of(int d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// True when the field holds nothing but white space of the locale.
bool blank_field(LocaleContext *locale, const char *p, int n) {
  for (int at = 0; at < n && p[at] != '\0';) {
    int32_t length = gl_mblen(locale, p + at, n - at);
    if (length <= 0 || !gl_mb_class_test_n(locale, p + at, length, GL_CLASS_SPACE)) return false;
    at += length;
  }
  return true;
}

// Both fields, each terminated, side by side in the work buffer; null when
// there is none.
char *copy_pair(const char *a, int alen, const char *b, int blen, char **second) {
  char *buf = cli_work_buffer(alen + blen + 2);
  if (buf == nullptr) return nullptr;
  std::memcpy(buf, a, static_cast<size_t>(alen));
  buf[alen] = '\0';
  *second = buf + alen + 1;
  std::memcpy(*second, b, static_cast<size_t>(blen));
  (*second)[blen] = '\0';
  return buf;
}

// The field's characters as wide characters, trailing white space
// dropped: the count, or -1 for an invalid character.
int widen(LocaleContext *locale, const char *p, int n, GlWchar *out) {
  int count = 0, kept = 0;
  for (int at = 0; at < n && p[at] != '\0';) {
    int32_t length = gl_mbtowc(locale, &out[count], p + at, n - at);
    if (length <= 0) return -1;
    bool space = gl_mb_class_test_n(locale, p + at, length, GL_CLASS_SPACE) != 0;
    count++;
    if (!space) kept = count;
    at += length;
  }
  out[kept] = 0;
  return kept;
}

int compare_single_byte(LocaleContext *locale, const char *a, int alen, const char *b, int blen,
                        int *err) {
  char *second = nullptr;
  char *first = copy_pair(a, cli_rtrim_len(a, alen), b, cli_rtrim_len(b, blen), &second);
  if (first == nullptr) {
    *err = CLI_COLLATE_NO_BUFFER;
    return 0;
  }
  // A locale without a collation routine collates in byte order.
  if (locale->strcoll_op == nullptr) return cli_strcmp(first, second);
  return sign_of(locale->strcoll_op(locale, first, second));
}

int compare_wide(LocaleContext *locale, const char *a, int alen, const char *b, int blen,
                 int *err) {
  auto *wa = reinterpret_cast<GlWchar *>(
      cli_work_buffer(static_cast<int>((alen + blen + 2) * sizeof(GlWchar))));
  if (wa == nullptr) {
    *err = CLI_COLLATE_NO_BUFFER;
    return 0;
  }
  GlWchar *wb = wa + alen + 1;
  if (widen(locale, a, alen, wa) < 0 || widen(locale, b, blen, wb) < 0) {
    *err = CLI_COLLATE_FAILED;
    return 0;
  }
  // As for single bytes, a locale without a collation routine collates
  // by code value.
  const bool plain = locale->code_order || locale->strcoll_op == nullptr;
  return sign_of(plain ? gl_wcscmp(wa, wb) : gl_wcscoll(locale, wa, wb));
}

// Two fields trimmed of trailing blanks in the client's C-library locale.
int collate_trimmed(const char *a, int alen, const char *b, int blen, int *err) {
  *err = 0;
  char *second = nullptr;
  char *first = copy_pair(a, cli_rtrim_len(a, alen), b, cli_rtrim_len(b, blen), &second);
  locale_t locale = cli_nls_locale();
  if (first == nullptr || locale == nullptr) {
    *err = CLI_COLLATE_NO_BUFFER;
    return 0;
  }
  return sign_of(strcoll_l(first, second, locale));
}

}  // namespace

int cli_collate_compare(LocaleContext *locale, const char *a, int alen, const char *b, int blen,
                        int *err) {
  // 1. A clean start.
  *gl_errno_ptr(locale) = 0;
  *err = 0;
  // 2. Plain byte order.
  if (locale->code_order) return cli_compare_padded(a, alen, b, blen);
  // 3. Empty and blank fields.
  bool a_blank = blank_field(locale, a, alen), b_blank = blank_field(locale, b, blen);
  if (a_blank && b_blank) return 0;
  if (alen == 0 || a[0] == '\0') return -1;
  if (blen == 0 || b[0] == '\0') return 1;
  // 4, 5. By the locale's collation.
  int order = locale->single_byte ? compare_single_byte(locale, a, alen, b, blen, err)
                                  : compare_wide(locale, a, alen, b, blen, err);
  // 6. A collation error.
  int32_t library_error = *gl_errno_ptr(locale);
  if (*err == 0 && library_error != 0)
    *err = library_error == GL_ERR_NO_MEMORY ? CLI_COLLATE_NO_MEMORY : CLI_COLLATE_FAILED;
  return *err != 0 ? 0 : order;
}

int cli_strcoll_padded(const char *a, const char *b, int n, int *err) {
  *err = 0;
  return n <= 0 ? 0 : collate_trimmed(a, n, b, n, err);
}

int cli_strcoll_fields(const char *a, int alen, const char *b, int blen, int *err) {
  return collate_trimmed(a, alen, b, blen, err);
}
