// The option text of a server-host line: name=value tokens.
#include <cstdio>
#include <cstring>

#include "sqlclient/assoc/nvc_zozudere.h"
#include "sqlclient/assoc/oslib_ctype.h"

namespace {

enum { MAX_TOKENS = 32 };

bool is_separator(char c) {
  // The table is indexed one above the character's value. The cast keeps bytes over 0x7F from
  // becoming negative indexes.
  return c == ',' || (cli_ctype[static_cast<unsigned char>(c) + 1] & CLI_SPACE) != 0;
}

// Splits `text` in place into at most MAX_TOKENS tokens; '#' ends the
// text and parentheses keep their inside in one token.
int split_tokens(char *text, char **tokens) {
  // "g=(a b),c=1 # x" gives the tokens "g=(a b)" and "c=1"; the parentheses stay in the token.
  // Tokens point into the text, so it must outlive them.
  int count = 0;
  char *p = text;
  while (count < MAX_TOKENS) {
    while (*p != '\0' && is_separator(*p)) ++p;
    if (*p == '\0' || *p == '#') break;
    tokens[count++] = p;
    int depth = 0;
    // Inside parentheses separators and '#' are plain characters, and an unclosed one runs to the
    // end of the text.
    while (*p != '\0' && (depth > 0 || (!is_separator(*p) && *p != '#'))) {
      if (*p == '(')
        ++depth;
      else if (*p == ')' && depth > 0)
        --depth;
      ++p;
    }
    // Must be read before the terminator overwrites the character; otherwise a '#' would be lost
    // and the scan would step past the end of the text.
    bool ends = *p == '\0' || *p == '#';
    *p = '\0';
    if (ends) break;
    ++p;
  }
  return count;
}

// Digits only, at most ten, not above 2147483647; anything else -1.
long option_number(const char *value) {
  long long n = 0;
  int digits = 0;
  for (const char *p = value; *p != '\0'; ++p, ++digits) {
    // Refusing an eleventh digit keeps n at 9999999999 or less, which a long long holds; the range
    // test below then rejects values such as 2147483648.
    if (*p < '0' || *p > '9' || digits == 10) return -1;
    n = n * 10 + (*p - '0');
  }
  return digits == 0 || n > 2147483647LL ? -1 : static_cast<long>(n);
}

bool ends_in_tcp(const char *protocol) {
  size_t len = std::strlen(protocol);
  return len >= 3 && std::strcmp(protocol + len - 3, "tcp") == 0;
}

void set_defaults(ZozudereOptions *options) {
  *options = {};
  options->security = 0x03;
  options->lookup = 1;
  options->keepalive = 1;
}

// A switch of values 0 and 1 into bit 0 of *bit.
template <typename T>
int set_bit(long n, T *bit) {
  // A value that is not a number arrives as -1 and is refused here too.
  if (n != 0 && n != 1) return ZOZ_EOPTIONS;
  *bit = static_cast<T>(n);
  return 0;
}

int apply(char name, const char *value, const char *protocol, ZozudereOptions *o) {
  // Converted for each option, but e and g take the text itself and ignore the -1 that a name
  // produces.
  long n = option_number(value);
  switch (name) {
    case 'b':
      // For other protocols even a malformed b value is accepted and dropped.
      if (!ends_in_tcp(protocol)) return 0;
      if (n < 1 || n > 32768) return ZOZ_EOPTIONS;
      // Small sizes are raised, not refused: b=100 is stored as 140.
      o->buffer_size = static_cast<int32_t>(n < 140 ? 140 : n);
      return 0;
    case 'c':
      return set_bit(n, &o->random_start);
    case 'e':
      std::snprintf(o->end_member, sizeof o->end_member, "%s", value);
      return 0;
    case 'g':
      std::snprintf(o->group, sizeof o->group, "%s", value);
      return 0;
    case 'i':
      if (n < 0) return ZOZ_EOPTIONS;
      o->identifier = static_cast<int32_t>(n);
      return 0;
    case 'k':
      return set_bit(n, &o->keepalive);
    case 'm':
      if (n < 0) return ZOZ_EOPTIONS;
      o->multiplex = static_cast<uint8_t>(n);
      return 0;
    case 'r':
      return set_bit(n, &o->lookup);
    case 's': {
      static const uint8_t bits[] = {0x00, 0x01, 0x02, 0x03};
      if (n < 0 || n > 3) return ZOZ_EOPTIONS;
      o->security = bits[n];
      return 0;
    }
    default:
      // Unknown letters are no error, so a table may carry options this code does not use.
      return 0;
  }
}

}  // namespace

int zozudere_options_text(const char *text, const char *protocol, ZozudereOptions *options) {
  // Defaults come first so that options not named keep them. After an error the structure may hold
  // a mix of defaults and values already applied.
  set_defaults(options);
  char copy[ZOZ_OPTIONS_SIZE];
  // Splitting writes terminators into its text, so it works on a copy and the entry stays intact.
  std::snprintf(copy, sizeof copy, "%s", text != nullptr ? text : "");
  char *tokens[MAX_TOKENS];
  int count = split_tokens(copy, tokens);
  // Every token must be name=value before any is applied.
  for (int i = 0; i < count; ++i) {
    const char *eq = std::strchr(tokens[i], '=');
    // Refuses "k", "=1" and "k=" alike.
    if (eq == nullptr || eq == tokens[i] || eq[1] == '\0') return ZOZ_EOPTIONS;
  }
  for (int i = 0; i < count; ++i) {
    const char *eq = std::strchr(tokens[i], '=');
    // Only one-letter names have a meaning; longer ones pass the form check and are then skipped.
    if (eq - tokens[i] != 1) continue;
    int code = apply(tokens[i][0], eq + 1, protocol, options);
    if (code != 0) return code;
  }
  return 0;
}

int zozudere_options(const ZozudereEntry *entry, ZozudereOptions *options) {
  return zozudere_options_text(entry->options, entry->protocol, options);
}
