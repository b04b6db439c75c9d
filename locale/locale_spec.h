// Locale names and locale specifications. A locale name is ll_TT.codeset
// with an optional @modifier (en_US.8859-1); a locale specification is one locale
// name, or category entries "GL_CTYPE = name ; GL_COLLATE = name ; ..."
// that all name one code set. From them come the locale object path of a
// name (en_us/0333.lco), the code-set number of a whole locale specification and
// its messages locale.
#ifndef VORLA_LOCALE_LOCALE_SPEC_H
#define VORLA_LOCALE_LOCALE_SPEC_H

#include <cstdint>

// Separates a directory from a file name in a path that the data-file
// search opens as it stands (turned into "/" there).
constexpr unsigned char GL_DIR_MARKER = 0xFF;
// The locale object path of one name: ll_tt/XXXXmmmm.lco.
constexpr int GL_LOCALE_PATH_MAX = 18;
// Normalised locale specification without a directory, terminator excluded.
constexpr int GL_SPEC_NORMAL_MAX = 210;
// Longest directory a normalised locale specification takes.
constexpr int GL_SPEC_DIR_MAX = 1023;

// The category keyword that begins `text` ("GL_CTYPE" 1 to "GL_MESSAGES"
// 6; 0 for none); `length` receives the keyword's length. These numbers
// only catch a keyword given twice.
int gl_category_of(const char *text, int *length);

// Cursor form: turns the locale name at *in into its object path at *out
// (no terminator) and advances both; `codeset` receives the number. A
// malformed name leaves the cursors and returns -1, with error 7 (or the
// code-set lookup's own error).
int gl_locale_name_path(void *err, const char **in, char **out, const char *registry,
                        uint16_t *codeset);

// The one code-set number of a locale specification, or GL_NO_CODESET with error
// 7. A text that is no locale name is looked up as a code-set name.
uint16_t gl_parse_locale_spec(void *err, const char *spec, const char *registry);

// Writes `spec` with every locale name replaced by its object path (after
// `dir` and the directory marker in the keyword form, when `dir` is given).
// `out` needs 211 bytes, plus 6 x (directory length + 1) with a directory.
// 0, or -1 with error 7.
int gl_normalize_locale_spec(void *err, const char *spec, char *out, const char *registry,
                             const char *dir);

// The first 10 characters of the messages category's object path
// (ll_tt/XXXX) and a terminator into `out`. 0, or -1 with error 7.
int gl_locale_spec_messages(void *err, const char *spec, char *out, const char *registry,
                            const char *dir);

#endif
