// Locale information items by number, the conventions record and the
// version texts of the library and its file kinds.
#ifndef VORLA_LOCALE_LOCALE_ITEM_H
#define VORLA_LOCALE_LOCALE_ITEM_H

#include <cstdint>

#include "locale/context.h"

enum { GL_ITEM_LAST = 73 };

// Item 0 to 73 of the context (owned by it), or null: outside 0..73 with
// no error; a month beyond the locale's count with error 9.
const char *gl_locale_item(LocaleContext *ctx, int32_t item);
const GlWchar *gl_locale_item_wide(LocaleContext *ctx, int32_t item);
// The context's own conventions record. gl_time_data is the same.
LocaleConv *gl_localeconv(LocaleContext *ctx);
LocaleConv *gl_time_data(LocaleContext *ctx);

const char *gl_version_banner();
const char *gl_registry_version();  // "3"
const char *gl_lco_version();       // "11"
const char *gl_cvo_version();       // "9"

#endif
