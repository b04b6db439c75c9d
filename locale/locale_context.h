// Locale contexts: creating them, loading the default object or the objects
// a locale specification names, reporting the loaded names, borrowing
// categories from another context, and releasing them.
#ifndef VORLA_LOCALE_LOCALE_CONTEXT_H
#define VORLA_LOCALE_LOCALE_CONTEXT_H

#include <cstdint>

#include "locale/context.h"

// The longest locale specification.
enum { GL_SPEC_MAX = 311 };

// Stand for failures and are never freed: error word 3, and 8.
extern LocaleContext gl_no_memory_context;
extern LocaleContext gl_no_default_context;

// 0 with a new empty context; -1 with the no-memory context.
int gl_new_context(LocaleContext **out);
// A new context holding "default.lco" for every category, from `dir` (the
// text followed directly by the name) or the data-file search. 0, or -1:
// the no-memory or no-default context, or the partly loaded one.
int gl_load_default_locale(LocaleContext **out, const char *dir);
int gl_load_default(LocaleContext **out);
// Loads category 1 (all) or 2 to 7 as `spec` names it (null loads nothing),
// then finishes the locale. Returns a new text of the loaded names (free it
// with gl_free), or null with the error word set. Error 12 after a load
// reports differing code sets; the load itself succeeded.
char *gl_set_locale(LocaleContext *ctx, int32_t category, const char *spec, const char *dir);
char *gl_load_locale(LocaleContext *ctx, int32_t category, const char *spec);
// A new context loaded from a locale specification normalised with `option`.
// 0 when its error word is 0, else -1; `*out` is set in both cases.
int gl_new_locale_from_spec(LocaleContext **out, const char *spec, int32_t option, const char *dir);
// Shares category 1 (2 to 7) or one category of `source` with `dest`. 0, or
// -1 with 18 (source lacks it) or 19 (dest has it).
int gl_copy_categories(LocaleContext *dest, LocaleContext *source, int32_t category);
// After a load: finishes LC_CTYPE (-1 on failure), then stores 12 when a
// category's code set (LC_MESSAGES excepted) differs from LC_CTYPE's and
// still returns 0; last the name slots get their wide copies.
int gl_finish_locale(LocaleContext *ctx);
// Release a context, or one that borrowed categories (before its lender).
void gl_free_context(LocaleContext *ctx);
void gl_release_borrowing_context(LocaleContext *ctx);

#endif
