// Composing and taking apart the client's locale names.
#include "locale/client_names.h"

#include <cctype>
#include <cstdio>

#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

// Builds a locale name from its parts and splits a locale object path into such parts, character
// by character, in buffers the caller supplies. Both directions first check the same
// five-character language and territory shape. Nothing is kept between calls, and a failed call
// may leave its output partly written.
constexpr int kCodesetDigitsMax = 5;
constexpr int kModifierMax = 4;

// The C character tests are defined only for unsigned char values and EOF, so a char that may be
// negative is cast first.
bool is_letter(char c) { return isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_hex(char c) { return isxdigit(static_cast<unsigned char>(c)) != 0; }

// Letter, letter, "_", letter, letter.
bool is_language_territory(const char *p) {
  // The tests stop at the first mismatch, so a shorter text fails at its terminator and nothing
  // past it is read.
  return is_letter(p[0]) && is_letter(p[1]) && p[2] == '_' && is_letter(p[3]) && is_letter(p[4]);
}

int malformed(void *err) {
  gl_set_error(err, GL_ERR_INCOMPLETE);
  return -1;
}

}  // namespace

int gl_locale_name(void *err, const char *language_territory, const char *codeset,
                   const char *modifier, char *out) {
  if (!language_territory || !out || !is_language_territory(language_territory)) {
    return malformed(err);
  }
  if (!codeset || !*codeset) return malformed(err);
  // At most 5 + 1 + 5 + 1 + 4 characters and the terminator are written, which makes the 17 bytes.
  char *w = out;
  for (int i = 0; i < 5; i++) *w++ = language_territory[i];
  *w++ = '.';
  for (int i = 0; i < kCodesetDigitsMax && codeset[i]; i++) {
    if (!is_hex(codeset[i])) return malformed(err);
    *w++ = codeset[i];
  }
  if (modifier && *modifier) {
    *w++ = '@';
    for (int i = 0; i < kModifierMax && modifier[i]; i++) *w++ = modifier[i];
  }
  *w = '\0';
  return 0;
}

int gl_parse_locale_path(void *err, const char *path, char *name, char *codeset, char *modifier) {
  if (!path || !is_language_territory(path)) return malformed(err);
  for (int i = 0; i < 2; i++) {
    name[i] = static_cast<char>(tolower(static_cast<unsigned char>(path[i])));
    name[3 + i] = static_cast<char>(toupper(static_cast<unsigned char>(path[3 + i])));
  }
  name[2] = '_';
  name[5] = '\0';
  // The five characters checked above put path[5] at worst on the terminator. This failure leaves
  // err untouched, although name is already filled.
  if (path[5] != '/') return -1;
  const char *p = path + 6;
  if (!is_hex(*p)) return malformed(err);
  unsigned number = 0;
  // Stopping after four digits keeps a modifier that starts with a hex letter out of the number:
  // en_us/0333dict.lco gives 0x0333, so code set 819 and modifier dict.
  for (int i = 0; i < 4 && is_hex(*p); i++, p++) {
    number = number * 16 +
             static_cast<unsigned>(isdigit(static_cast<unsigned char>(*p))
                                       ? *p - '0'
                                       : tolower(static_cast<unsigned char>(*p)) - 'a' + 10);
  }
  snprintf(codeset, 6, "%u", number & 0xffffu);  // four digits at most
  int n = 0;
  for (; n < kModifierMax && p[n] && p[n] != '.'; n++) modifier[n] = p[n];
  modifier[n] = '\0';
  return 0;
}
