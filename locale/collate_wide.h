// The wide copies and element marks of the general collation routines.
#ifndef VORLA_LOCALE_COLLATE_WIDE_H
#define VORLA_LOCALE_COLLATE_WIDE_H

#include <cstdint>

#include "locale/collate_walk.h"
#include "locale/context.h"

struct CollateText {
  const GlWchar *wide;
  int32_t count;
  CollateMark *marks;  // owned; null when the locale has no elements
  GlWchar *owned;      // the wide copy when this text made it
};

// The wide copy of `length` bytes (-1: up to the terminator). False with
// error 1 when the text does not convert, 3 when memory runs out.
bool collate_widen(LocaleContext *ctx, const char *text, int32_t length, CollateText *out);
// The element marks of the text, when the locale has elements. False with
// error 3.
bool collate_mark(LocaleContext *ctx, CollateText *text);
void collate_text_free(CollateText *text);
// A new multibyte copy of `count` wide characters, ended by four zero
// bytes; null with error 1 or 3.
char *collate_narrow(LocaleContext *ctx, const GlWchar *wide, int32_t count);

#endif
