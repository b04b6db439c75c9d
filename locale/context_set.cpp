// Loading a context's categories from the objects a locale specification
// names, and the text of the loaded names.
#include <cstring>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/locale_context.h"
#include "locale/locale_spec.h"
#include "locale/os_services.h"

namespace {

// Replaces a context's categories with the objects a specification names and returns the names as
// text. For each category asked for, gl_set_locale picks a name from the specification, or from
// the environment when that is empty, opens the object in the directory or through the search, and
// loads it; gl_finish_locale then runs once for the whole context. A null specification loads
// nothing and just reports the names. A failure stops the loop, and categories already replaced
// stay replaced.
enum { NAME_MAX = GL_CATEGORY_NAME_BYTES - 1, NAMES_TEXT_BYTES = GL_SPEC_MAX + 1 };
const char default_object[] = "default.lco";
const char native_name[] = "native";

// The order must follow the category numbers, because the index is category - GL_CAT_CTYPE. The
// same words serve as environment variable names.
const char *const keywords[] = {"GL_CTYPE",    "GL_COLLATE", "GL_NUMERIC",
                                "GL_MONETARY", "GL_TIME",    "GL_MESSAGES"};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The category's name in a locale specification: after its keyword's '=' up to a
// blank, or the whole text when the keyword does not occur. A keyword
// without '=' names nothing.
bool name_in_spec(const char *spec, int32_t category, char *name) {
  // From "GL_CTYPE = fr.lco ; GL_TIME = de.lco" the time category gets de.lco; from plain "fr.lco"
  // every category gets fr.lco.
  const char *keyword = strstr(spec, keywords[category - GL_CAT_CTYPE]);
  const char *from = spec;
  if (keyword) {
    from = strchr(keyword, '=');
    if (!from) return false;
    for (from++; is_blank(*from); from++) {
    }
  }
  // A name longer than 31 bytes is cut to fit the context's 32-byte field, and an empty one counts
  // as none.
  int length = 0;
  while (from[length] && !is_blank(from[length]) && length < NAME_MAX) length++;
  memcpy(name, from, size_t(length));
  name[length] = '\0';
  return length > 0;
}

// An empty locale specification: GL_ALL, the category's keyword, GL_LANG, else
// the default object.
void name_from_environment(int32_t category, char *name) {
  const char *value = gl_getenv_nonempty("GL_ALL");
  if (!value) value = gl_getenv_nonempty(keywords[category - GL_CAT_CTYPE]);
  if (!value) value = gl_getenv_nonempty("GL_LANG");
  if (!value) value = default_object;
  strncpy(name, value, NAME_MAX);
  name[NAME_MAX] = '\0';
}

// dir + "/" + name, opened as a full path; 3 when the path cannot be made.
FILE *open_in_dir(LocaleContext *ctx, const char *dir, const char *name) {
  size_t dir_length = strlen(dir), name_length = strlen(name);
  // The two extra bytes are the slash and the terminator: "/lc" and "de.lco" take 3 + 6 + 2 = 11.
  char *path = static_cast<char *>(gl_mem_alloc(dir_length + name_length + 2));
  if (!path) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return nullptr;
  }
  memcpy(path, dir, dir_length);
  path[dir_length] = '/';
  memcpy(path + dir_length + 1, name, name_length + 1);
  FILE *stream = gl_open_escaped(ctx, path);
  gl_free(path);
  return stream;
}

int load_from(LocaleContext *ctx, int32_t category, FILE *stream) {
  // Returning before the free keeps the old category when the new object cannot be opened.
  if (!stream) return 1;
  gl_free_category(ctx, category);
  int result =
      gl_reset_category(ctx, category) == 0 ? gl_load_lco_category(ctx, category, stream) : 1;
  gl_fclose(stream);
  return result;
}

// "native": the file "native" in the directory, else the default object.
int load_native_category(LocaleContext *ctx, int32_t category, char *name, const char *dir) {
  // The category is named "native" even when, without a directory, default.lco is what gets
  // loaded.
  strcpy(name, native_name);
  FILE *stream = dir ? open_in_dir(ctx, dir, native_name)
                     : gl_search_open_svc(ctx, default_object, "lc", "11");
  return load_from(ctx, category, stream);
}

int load_category_by_spec(LocaleContext *ctx, int32_t category, const char *spec, char *name,
                          const char *dir) {
  char chosen[GL_CATEGORY_NAME_BYTES];
  if (spec[0]) {
    if (!name_in_spec(spec, category, chosen)) {
      gl_set_error(ctx, GL_ERR_BAD_ARG);
      return 1;
    }
  } else {
    name_from_environment(category, chosen);
  }
  if (strcmp(chosen, native_name) == 0) return load_native_category(ctx, category, name, dir);
  strcpy(name, chosen);
  FILE *stream = dir ? open_in_dir(ctx, dir, chosen) : gl_search_open_svc(ctx, chosen, "lc", "11");
  return load_from(ctx, category, stream);
}

void append(char *text, const char *piece) {
  strncat(text, piece, NAMES_TEXT_BYTES - 1 - strlen(text));
}

void names_text(const LocaleContext *ctx, int32_t category, char *text) {
  text[0] = '\0';
  if (category != GL_CAT_ALL) {
    append(text, ctx->category_names[category - GL_CAT_CTYPE]);
    return;
  }
  for (int32_t c = GL_CAT_CTYPE; c <= GL_CAT_MESSAGES; c++) {
    append(text, keywords[c - GL_CAT_CTYPE]);
    append(text, " = ");
    append(text, ctx->category_names[c - GL_CAT_CTYPE]);
    // The blank before the semicolon lets name_in_spec read this text back, since it ends a name
    // at a blank and not at a semicolon.
    append(text, " ; ");
  }
}

char *fail(LocaleContext *ctx, char *text, int32_t error) {
  gl_free(text);
  // An error already set by a deeper step is kept, as it says more than the general one passed in.
  if (*gl_errno_ptr(ctx) == 0) gl_set_error(ctx, error);
  return nullptr;
}

}  // namespace

char *gl_set_locale(LocaleContext *ctx, int32_t category, const char *spec, const char *dir) {
  // Allocated ahead of loading, so that running out of memory here leaves the categories as they
  // were. The caller owns the returned text.
  char *text = static_cast<char *>(gl_mem_alloc(NAMES_TEXT_BYTES));
  if (!text) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return nullptr;
  }
  if (category < GL_CAT_ALL || category > GL_CAT_MESSAGES || (spec && strlen(spec) > GL_SPEC_MAX)) {
    gl_set_error(ctx, GL_ERR_BAD_ARG);
    return fail(ctx, text, GL_ERR_BAD_ARG);
  }
  if (spec) {
    int32_t first = category == GL_CAT_ALL ? GL_CAT_CTYPE : category;
    int32_t last = category == GL_CAT_ALL ? GL_CAT_MESSAGES : category;
    for (int32_t c = first; c <= last; c++) {
      // The name goes into a local first, so the context takes it over only once the load has
      // succeeded.
      char name[GL_CATEGORY_NAME_BYTES];
      if (load_category_by_spec(ctx, c, spec, name, dir) != 0)
        return fail(ctx, text, GL_ERR_LOAD_FAILED);
      strcpy(ctx->category_names[c - GL_CAT_CTYPE], name);
    }
    if (gl_finish_locale(ctx) != 0) return fail(ctx, text, GL_ERR_LOAD_FAILED);
  }
  names_text(ctx, category, text);
  return text;
}

char *gl_load_locale(LocaleContext *ctx, int32_t category, const char *spec) {
  return gl_set_locale(ctx, category, spec, nullptr);
}

int gl_new_locale_from_spec(LocaleContext **out, const char *spec, int32_t option,
                            const char *dir) {
  // The normaliser takes no options of its own: every option normalises
  // the same way.
  (void)option;
  char normal[GL_SPEC_NORMAL_MAX + 1];
  int32_t scratch = 0;
  // A specification that is null, too long or fails to normalise is passed on as given, and
  // gl_set_locale deals with it: null loads nothing, too long is a bad argument.
  bool normalized = spec && strlen(spec) <= GL_SPEC_MAX &&
                    gl_normalize_locale_spec(&scratch, spec, normal, nullptr, nullptr) == 0;
  if (gl_new_context(out) != 0) return -1;
  // The text is not needed here. The error word decides the result, because a code-set mismatch
  // sets it and still returns a text.
  gl_free(gl_set_locale(*out, GL_CAT_ALL, normalized ? normal : spec, dir));
  return *gl_errno_ptr(*out) == 0 ? 0 : -1;
}
