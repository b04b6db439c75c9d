/*
 * Classifies, measures and lower-cases characters by the client locale, which is looked up anew on
 * each call. When there is none, a character is one byte and the C library decides, its answers
 * mapped to the same class bits so that callers need not care which side replied.
 */
#include "sqlclient/esql/esql_chars.h"

#include <cctype>
#include <cstring>

#include "locale/charclass.h"
#include "locale/mbchar.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

uint16_t c_class(unsigned char c) {
  uint16_t word = 0;
  if (std::isalpha(c)) word |= NAME_CLASS_ALPHA;
  if (std::islower(c)) word |= NAME_CLASS_LOWER;
  if (std::isdigit(c)) word |= NAME_CLASS_DIGIT;
  if (std::isspace(c)) word |= NAME_CLASS_SPACE;
  if (std::ispunct(c)) word |= NAME_CLASS_PUNCT;
  return word;
}

}  // namespace

int esql_char_bytes(const char *text) {
  LocaleContext *locale = sqlval_client_locale();
  if (locale == nullptr) return 1;
  const char *next = gl_next_char(locale, text);
  // Never less than 1, so a scan that steps by this length always advances.
  return next != nullptr && next > text ? static_cast<int>(next - text) : 1;
}

uint16_t esql_char_class(const char *text, uint16_t mask, int *bytes) {
  *bytes = esql_char_bytes(text);
  LocaleContext *locale = sqlval_client_locale();
  if (locale == nullptr) return c_class(static_cast<unsigned char>(*text)) & mask;
  return gl_mb_class_test_n(locale, text, *bytes, mask);
}

void esql_lower(const char *text, char *out) {
  LocaleContext *locale = sqlval_client_locale();
  // If the locale cannot convert the text, the loop below starts over from the first byte and
  // overwrites any partial output.
  if (locale != nullptr && gl_str_tolower(locale, out, text) >= 0) return;
  size_t i = 0;
  for (; text[i] != '\0'; ++i)
    out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  out[i] = '\0';
}
