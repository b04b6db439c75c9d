// Locale names to object paths, and the grammar of locale specifications:
// their code set, their normalised form and their messages locale.
#include "locale/locale_spec.h"

#include <cctype>
#include <cstring>

#include "locale/codeset_names.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

// Parses locale specifications and rewrites their names as object paths. gl_category_of looks at
// the start of the text to choose between the keyword form, handled by walk_keyword_spec, and a
// single name; both rely on scan_locale_name for the name itself. Output goes through a moving
// cursor without terminators, which the public functions add once the whole text is accepted. A
// failed normalisation can therefore leave a partial, unterminated text in the caller's buffer.
const char *const kCategoryKeywords[] = {"GL_CTYPE",    "GL_COLLATE", "GL_TIME",
                                         "GL_MONETARY", "GL_NUMERIC", "GL_MESSAGES"};
// The blanks are part of the grammar: "GL_CTYPE=en_US.8859-1" is refused.
const char kAssign[] = " = ";
const char kSeparator[] = " ; ";
const char kMessagesEntry[] = "GL_MESSAGES = ";
// Covers ll_tt/XXXX: five characters, the slash and four hexadecimal digits.
constexpr int kMessagesLength = 10;
constexpr int kModifierMax = 4;

// The casts matter because the ctype functions are undefined for negative values other than EOF,
// which a signed char can produce.
bool is_letter(char c) { return isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_visible(char c) { return isgraph(static_cast<unsigned char>(c)) != 0; }
char lowered(char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); }

// Where a normalised text goes; a null `at` only checks the grammar.
struct SpecOutput {
  char *at;
};

void spec_put(SpecOutput *out, const char *text, size_t n) {
  if (!out->at) return;
  memcpy(out->at, text, n);
  out->at += n;
}

// The two failures are kept apart because gl_locale_name_path stores its own error only for a
// malformed name; for an unknown code set the lookup's error stands.
enum NameScan { NAME_OK = 0, NAME_MALFORMED = -1, NAME_NO_CODESET = -2 };

// ll_TT. then the code-set name: copies ll_tt/ into `path`.
bool scan_language(const char *p, char *path) {
  // The tests run left to right and stop at the first mismatch, so a short text is not read beyond
  // its terminator.
  if (!is_letter(p[0]) || !is_letter(p[1]) || p[2] != '_' || !is_letter(p[3]) || !is_letter(p[4]) ||
      p[5] != '.') {
    return false;
  }
  for (int i = 0; i < 5; i++) path[i] = lowered(p[i]);
  path[5] = '/';
  return true;
}

// One locale name at *in to its object path (into `path`, no terminator;
// `length` its size). The cursor advances only on success.
NameScan scan_locale_name(void *err, const char **in, const char *registry, char *path, int *length,
                          uint16_t *codeset) {
  const char *p = *in;
  if (!scan_language(p, path)) return NAME_MALFORMED;
  p += 6;
  char name[GL_CODESET_NAME_MAX + 1];
  int n = 0;
  if (*p == '#') return NAME_MALFORMED;
  // A blank ends the name, which is how the " ; " after an entry is left for the caller.
  for (; is_visible(*p) && *p != '@'; p++) {
    // Checked before storing, so there is still room for the terminator.
    if (n == GL_CODESET_NAME_MAX) return NAME_MALFORMED;
    name[n++] = *p;
  }
  if (n == 0) return NAME_MALFORMED;
  name[n] = '\0';
  uint16_t number = gl_codeset_number(err, name, registry);
  if (number == GL_NO_CODESET) return NAME_NO_CODESET;
  int w = 6;
  static const char kHex[] = "0123456789abcdef";
  // Takes the highest four bits first and keeps leading zeros: 819 is 0x0333 and becomes "0333".
  for (int shift = 12; shift >= 0; shift -= 4) path[w++] = kHex[(number >> shift) & 0xF];
  if (*p == '@') {
    p++;
    for (int m = 0; isalnum(static_cast<unsigned char>(*p)); m++, p++) {
      // A fifth modifier character makes the name malformed. An '@' with nothing after it is
      // accepted and adds nothing to the path.
      if (m == kModifierMax) return NAME_MALFORMED;
      path[w++] = *p;
    }
  }
  // The longest path is 6 + 4 + 4 + 4 = 18 bytes, exactly GL_LOCALE_PATH_MAX, so no terminator
  // would fit.
  memcpy(path + w, ".lco", 4);
  *length = w + 4;
  *codeset = number;
  *in = p;
  return NAME_OK;
}

// On a mismatch neither the cursor nor the output moves.
bool skip_literal(const char **p, const char *literal, SpecOutput *out) {
  size_t n = strlen(literal);
  if (strncmp(*p, literal, n) != 0) return false;
  spec_put(out, literal, n);
  *p += n;
  return true;
}

// The keyword form: entries of keyword, " = ", locale name, each followed
// by " ; " (the last one too unless `open_end`); one code set for all.
// Returns the code set, or GL_NO_CODESET (error 7 stored).
uint16_t walk_keyword_spec(void *err, const char *spec, const char *registry, const char *dir,
                           SpecOutput *out, bool open_end) {
  const char *p = spec;
  unsigned seen = 0;
  uint16_t codeset = GL_NO_CODESET;
  for (;;) {
    int length = 0;
    int category = gl_category_of(p, &length);
    // Refusing a repeated keyword also limits the walk to six entries, on which the output buffer
    // sizes depend.
    if (category == 0 || (seen & (1u << category))) break;
    seen |= 1u << category;
    spec_put(out, p, static_cast<size_t>(length));
    p += length;
    if (!skip_literal(&p, kAssign, out)) break;
    char path[GL_LOCALE_PATH_MAX];
    int path_length = 0;
    uint16_t number = 0;
    // Every break leads to the shared error below, so a failed code-set lookup is reported as
    // error 7 as well.
    if (scan_locale_name(err, &p, registry, path, &path_length, &number) != NAME_OK) break;
    if (codeset != GL_NO_CODESET && number != codeset) break;
    codeset = number;
    if (dir) {
      spec_put(out, dir, strlen(dir));
      spec_put(out, reinterpret_cast<const char *>(&GL_DIR_MARKER), 1);
    }
    spec_put(out, path, static_cast<size_t>(path_length));
    // With `open_end`, "GL_CTYPE = en_US.8859-1" may end here; without it the closing " ; " is
    // required.
    if (*p == '\0' && open_end) return codeset;
    if (!skip_literal(&p, kSeparator, out)) break;
    if (*p == '\0') return codeset;
  }
  gl_set_error(err, GL_ERR_INCOMPLETE);
  return GL_NO_CODESET;
}

}  // namespace

// Matches a prefix only. "GL_TIMEX" counts as GL_TIME here and is refused later, when " = " does
// not follow. No keyword begins another, so the search order has no effect.
int gl_category_of(const char *text, int *length) {
  for (int i = 0; i < 6; i++) {
    size_t n = strlen(kCategoryKeywords[i]);
    if (strncmp(text, kCategoryKeywords[i], n) == 0) {
      *length = static_cast<int>(n);
      return i + 1;
    }
  }
  *length = 0;
  return 0;
}

int gl_locale_name_path(void *err, const char **in, char **out, const char *registry,
                        uint16_t *codeset) {
  char path[GL_LOCALE_PATH_MAX];
  int length = 0;
  NameScan scan = scan_locale_name(err, in, registry, path, &length, codeset);
  if (scan == NAME_MALFORMED) gl_set_error(err, GL_ERR_INCOMPLETE);
  if (scan != NAME_OK) return -1;
  memcpy(*out, path, static_cast<size_t>(length));
  *out += length;
  return 0;
}

uint16_t gl_parse_locale_spec(void *err, const char *spec, const char *registry) {
  if (!spec) {
    gl_set_error(err, GL_ERR_INCOMPLETE);
    return GL_NO_CODESET;
  }
  int length = 0;
  SpecOutput none = {nullptr};
  if (gl_category_of(spec, &length))
    return walk_keyword_spec(err, spec, registry, nullptr, &none, false);
  // One locale name, else a bare code-set name or number from where the
  // name stopped.
  const char *p = spec;
  char path[GL_LOCALE_PATH_MAX];
  uint16_t codeset = GL_NO_CODESET;
  // A failed scan leaves `p` at the start, so "8859-1", which fails the letter test, is looked up
  // whole below.
  if (scan_locale_name(err, &p, registry, path, &length, &codeset) == NAME_OK && *p == '\0') {
    return codeset;
  }
  return gl_codeset_number(err, p, registry);
}

int gl_normalize_locale_spec(void *err, const char *spec, char *out, const char *registry,
                             const char *dir) {
  if (!spec || !out || (dir && strlen(dir) > GL_SPEC_DIR_MAX)) {
    gl_set_error(err, GL_ERR_INCOMPLETE);
    return -1;
  }
  int length = 0;
  SpecOutput to = {out};
  if (gl_category_of(spec, &length)) {
    if (walk_keyword_spec(err, spec, registry, dir, &to, true) == GL_NO_CODESET) return -1;
    *to.at = '\0';
    return 0;
  }
  const char *p = spec;
  uint16_t codeset = 0;
  // The single-name form writes only the object path; `dir` is checked for length but not put in
  // front.
  if (gl_locale_name_path(err, &p, &to.at, registry, &codeset) != 0) return -1;
  if (*p != '\0') {
    gl_set_error(err, GL_ERR_INCOMPLETE);
    return -1;
  }
  *to.at = '\0';
  return 0;
}

int gl_locale_spec_messages(void *err, const char *spec, char *out, const char *registry,
                            const char *dir) {
  // Room for the directory and its one-byte marker in each of six entries, plus the terminator.
  char normal[GL_SPEC_NORMAL_MAX + 1 + 6 * (GL_SPEC_DIR_MAX + 1)];
  if (gl_normalize_locale_spec(err, spec, normal, registry, dir) != 0) return -1;
  int length = 0;
  const char *messages = normal;
  // A single name serves messages too, so its path is used from the start. The keyword form must
  // contain a GL_MESSAGES entry.
  if (gl_category_of(spec, &length)) {
    messages = strstr(normal, kMessagesEntry);
    if (!messages) {
      gl_set_error(err, GL_ERR_INCOMPLETE);
      return -1;
    }
    messages += strlen(kMessagesEntry);
  }
  int n = 0;
  // For en_US.8859-1 this copies "en_us/0333" and leaves off ".lco"; `out` needs 11 bytes with the
  // terminator.
  for (; n < kMessagesLength && messages[n]; n++) out[n] = messages[n];
  out[n] = '\0';
  return 0;
}
