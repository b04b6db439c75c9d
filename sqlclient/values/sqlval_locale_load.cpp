// Locale objects loaded by a name or by a "GL_CTYPE = n ; ..." list of
// category names, unresolved names taken as operating-system locales; the
// canonical form of a category name; the list text of six names; the
// client's numbers for the locale library's errors.
#include <cstdio>
#include <cstring>

#include "locale/client_names.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/locale_context.h"
#include "locale/locale_spec.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

const char *const keywords[SQLVAL_CATEGORIES] = {"GL_CTYPE",    "GL_COLLATE", "GL_NUMERIC",
                                                 "GL_MONETARY", "GL_TIME",    "GL_MESSAGES"};
const char os_prefix[] = "os/";
enum { LOCALE_TEXT_BYTES = GL_SPEC_MAX + 1, PATH_BYTES = GL_SPEC_NORMAL_MAX + 1 };

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The name after `keyword`'s '=' in a category list, up to a blank or ';'.
bool name_after_keyword(const char *locale_text, const char *keyword, char *name, size_t size) {
  const char *at = strstr(locale_text, keyword);
  const char *eq = at ? strchr(at, '=') : nullptr;
  if (!eq) return false;
  for (++eq; is_blank(*eq); ++eq) {
  }
  size_t n = 0;
  while (eq[n] && !is_blank(eq[n]) && eq[n] != ';' && n + 1 < size) ++n;
  memcpy(name, eq, n);
  name[n] = '\0';
  return n > 0;
}

// One name as the loader opens it: its object path when the registry
// resolves it (and `os` is off), else "os/" and the name.
void resolve_name(const char *name, bool os, char *out, size_t size) {
  char path[PATH_BYTES];
  int32_t err = 0;
  if (!os && gl_normalize_locale_spec(&err, name, path, nullptr, nullptr) == 0)
    snprintf(out, size, "%s", path);
  else
    snprintf(out, size, "%s%s", os_prefix, name);
}

// The locale text with every name resolved, category by category for the
// keyword form; false when it does not fit.
bool resolve_locale_text(const char *locale_text, bool os, char *out) {
  if (!strstr(locale_text, "GL_")) {
    resolve_name(locale_text, os, out, LOCALE_TEXT_BYTES);
    return strlen(locale_text) + sizeof os_prefix <= LOCALE_TEXT_BYTES;
  }
  out[0] = '\0';
  for (const char *keyword : keywords) {
    char name[SQLVAL_LOCALE_NAME_MAX];
    char resolved[LOCALE_TEXT_BYTES];
    if (!name_after_keyword(locale_text, keyword, name, sizeof name)) return false;
    resolve_name(name, os, resolved, sizeof resolved);
    const size_t used = strlen(out);
    const int n = snprintf(out + used, LOCALE_TEXT_BYTES - used, "%s = %s ; ", keyword, resolved);
    if (n < 0 || used + size_t(n) >= LOCALE_TEXT_BYTES) return false;
  }
  return true;
}

// One attempt: the loaded object, or null with the library's error.
LocaleContext *load_once(const char *locale_text, bool os, int32_t *error) {
  char resolved[LOCALE_TEXT_BYTES];
  if (!resolve_locale_text(locale_text, os, resolved)) {
    *error = GL_ERR_NO_FILE;
    return nullptr;
  }
  LocaleContext *ctx = nullptr;
  if (gl_new_context(&ctx) != 0) {
    *error = GL_ERR_NO_MEMORY;
    return nullptr;
  }
  gl_free(gl_load_locale(ctx, GL_CAT_ALL, resolved));
  *error = ctx->error;
  if (*error == 0) return ctx;
  gl_free_context(ctx);
  return nullptr;
}

bool worth_retrying(int32_t error) {
  return error == GL_ERR_NO_FILE || error == GL_ERR_BAD_ARG || error == GL_ERR_NOT_OBJECT;
}

}  // namespace

LocaleContext *sqlval_locale_load(const char *locale_text) {
  if (strlen(locale_text) >= SQLVAL_LOCALE_NAME_MAX) {
    sqlval_set_error(SQLVAL_ERR_LOCALE_LOAD);
    return nullptr;
  }
  int32_t error = 0;
  LocaleContext *ctx = load_once(locale_text, false, &error);
  if (!ctx && worth_retrying(error)) ctx = load_once(locale_text, true, &error);
  if (!ctx) sqlval_set_error(error);
  return ctx;
}

int sqlval_canonical_name(const char *name, char *out) {
  char path[PATH_BYTES];
  char language[6], codeset[6], modifier[5];
  int32_t err = 0;
  // A locale name becomes its object path; an object path stands as it is.
  const char *object =
      gl_normalize_locale_spec(&err, name, path, nullptr, nullptr) == 0 ? path : name;
  if (gl_parse_locale_path(&err, object, language, codeset, modifier) == 0 &&
      gl_locale_name(&err, language, codeset, modifier[0] ? modifier : nullptr, out) == 0)
    return 1;
  const char *slash = strchr(name, '/');
  snprintf(out, SQLVAL_CATEGORY_NAME + 1, "%s", slash ? slash + 1 : name);
  return 0;
}

void sqlval_locale_spec_text(const char names[SQLVAL_CATEGORIES][SQLVAL_CATEGORY_NAME + 1],
                             char *out, size_t size) {
  out[0] = '\0';
  for (int i = 0; i < SQLVAL_CATEGORIES; ++i) {
    const size_t used = strlen(out);
    snprintf(out + used, size - used, "%s = %s ; ", keywords[i], names[i]);
  }
}

int sqlval_locale_error(int library_error) {
  switch (library_error) {
    case GL_ERR_NO_MEMORY:
    case -2:
      return SQLVAL_ERR_LOCALE_MEMORY;
    case GL_ERR_NO_FILE:
    case GL_ERR_BAD_ARG:
    case GL_ERR_NOT_OBJECT:
    case GL_ERR_KEY_TOO_LONG:
      return SQLVAL_ERR_LOCALE_LOAD;
    case GL_ERR_CODESET_DIFFERS:
    case GL_ERR_CATEGORY_CODESET:
      return SQLVAL_ERR_CODESETS_DIFFER;
    default:
      if (library_error == -1 || (library_error >= -8 && library_error <= -3))
        return SQLVAL_ERR_ENVIRONMENT;
      return library_error;
  }
}
