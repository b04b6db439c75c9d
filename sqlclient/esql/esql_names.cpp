/*
 * Checks identifiers, looks words up in the SQL word lists and writes names in the form a
 * statement needs. Names lose their trailing blanks first, and lookups use a lower-cased copy
 * because the lists are searched by bsearch in byte order. Whether DELIMIDENT is set decides both
 * which characters a name may hold and whether it is put between quotes.
 */
#include "sqlclient/esql/esql_names.h"

#include <cstdlib>
#include <cstring>

#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_chars.h"
#include "sqlclient/esql/esql_keywords.h"

namespace {

constexpr int kIdentifierMax = 18;
constexpr int kKeywordArea = 40;
constexpr uint16_t kWordChars = NAME_CLASS_ALPHA | NAME_CLASS_DIGIT;
constexpr uint16_t kDelimitedChars = kWordChars | NAME_CLASS_PUNCT | NAME_CLASS_SPACE;

void copy_trimmed(const char *name, char *out) {
  size_t length = std::strlen(name);
  while (length > 0 && name[length - 1] == ' ') --length;
  std::memcpy(out, name, length);
  out[length] = '\0';
}

// Whether the character at `p` may stand at its place in a name.
bool allowed(const char *p, bool first, bool delimited, int *bytes) {
  if (delimited) return esql_char_class(p, kDelimitedChars, bytes) != 0;
  if (*p == '_') {
    *bytes = 1;
    return true;
  }
  // A digit is accepted from the second character on, but not as the first.
  return esql_char_class(p, first ? uint16_t{NAME_CLASS_ALPHA} : kWordChars, bytes) != 0;
}

// A lower-case letter or '_' first, then lower-case letters, '_' and
// digits.
bool plain_identifier(const char *name) {
  if (*name == '\0') return false;
  for (const char *p = name; *p != '\0'; ++p) {
    const bool lower = *p >= 'a' && *p <= 'z';
    const bool digit = *p >= '0' && *p <= '9';
    // An upper-case letter also makes a name not plain, so such a name is quoted when DELIMIDENT
    // is set.
    if (!lower && *p != '_' && (p == name || !digit)) return false;
  }
  return true;
}

int compare_words(const void *key, const void *entry) {
  // The keyword list holds bare pointers, so bsearch hands over a pointer to a pointer, unlike the
  // struct entries of the reserved words.
  return cli_strcmp(static_cast<const char *>(key), *static_cast<const char *const *>(entry));
}

int compare_reserved(const void *key, const void *entry) {
  return cli_strcmp(static_cast<const char *>(key), static_cast<const ReservedWord *>(entry)->word);
}

}  // namespace

int esql_scan_identifier(const char *name, const char *delimident, char *out) {
  // The limit applies before trimming: 17 letters and 2 blanks make 19 and are refused.
  if (name == nullptr || name[0] == '\0' || std::strlen(name) > kIdentifierMax) return -1;
  const bool delimited = delimident != nullptr;
  int bytes = 1;
  // Checked before trimming, because a name of blanks alone trims to nothing and the loop below
  // would then find no fault with it.
  if (!allowed(name, true, delimited, &bytes)) return -1;
  copy_trimmed(name, out);
  for (const char *p = out; *p != '\0'; p += bytes)
    if (!allowed(p, p == out, delimited, &bytes)) return -1;
  return 0;
}

int esql_is_sql_keyword(const char *name) {
  // The length is checked first because the lower-cased copy must fit 40 bytes with its NUL.
  if (name == nullptr || std::strlen(name) >= kKeywordArea) return -1;
  char lower[kKeywordArea];
  esql_lower(name, lower);
  return std::bsearch(lower, kSqlKeywords, kSqlKeywordCount, sizeof kSqlKeywords[0],
                      compare_words) != nullptr
             ? 0
             : -1;
}

void esql_quote_identifier(const char *name, char *out) {
  copy_trimmed(name, out);
  const char *delimident = cli_getenv("DELIMIDENT");
  if (delimident == nullptr) return;
  bool reserved = false;
  // The lookup copy holds 18 characters, so a longer name is never treated as reserved; it is
  // still quoted when it is not plain.
  if (std::strlen(out) <= kIdentifierMax) {
    char lower[kIdentifierMax + 1];
    esql_lower(out, lower);
    reserved = std::bsearch(lower, kReservedWords, kReservedWordCount, sizeof kReservedWords[0],
                            compare_reserved) != nullptr;
  }
  if (plain_identifier(out) && !reserved) return;
  // Written from the end, so that every byte is read before it is
  // overwritten.
  size_t length = std::strlen(out);
  size_t quotes = 0;
  for (size_t i = 0; i < length; ++i) quotes += out[i] == '"';
  // For a"b the length is 3 with 1 inner quote, so the NUL goes to index 6. The bytes then fill
  // downwards to "a""b", with the opening quote at index 0.
  size_t at = length + quotes + 2;
  out[at--] = '\0';
  out[at--] = '"';
  while (length > 0) {
    const char c = out[--length];
    out[at--] = c;
    if (c == '"') out[at--] = '"';
  }
  out[at] = '"';
}
