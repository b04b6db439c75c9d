// The wide copies and element marks of the general collation routines.
#ifndef VORLA_LOCALE_COLLATE_WIDE_H
#define VORLA_LOCALE_COLLATE_WIDE_H

#include <cstdint>

#include "locale/collate_walk.h"
#include "locale/context.h"

// A text being collated. Its wide copy and marks live in the context's
// scratch area, in one of two slots (one per text compared), and last
// until the next call that uses the slot.
struct CollateText {
  const GlWchar *wide;
  int32_t count;
  CollateMark *marks;  // null when the locale has no elements
};

enum { COLLATE_SLOTS = 2 };

// The general routines' buffers, grown as texts need and kept with the
// context, so that a comparison allocates nothing once they are large
// enough.
struct CollateScratch {
  GlWchar *wide[COLLATE_SLOTS];
  int32_t wide_room[COLLATE_SLOTS];
  CollateMark *marks[COLLATE_SLOTS];
  int32_t mark_room[COLLATE_SLOTS];
};

// The wide copy of `length` bytes (-1: up to the terminator) into slot
// `slot`. False with error 1 when the text does not convert, 3 when memory
// runs out.
bool collate_widen(LocaleContext *ctx, const char *text, int32_t length, int32_t slot,
                   CollateText *out);
// The element marks of the text in slot `slot`, when the locale has
// elements. False with error 3.
bool collate_mark(LocaleContext *ctx, CollateText *text, int32_t slot);
// Frees the context's scratch area.
void collate_scratch_free(LocaleContext *ctx);
// A new multibyte copy of `count` wide characters, ended by four zero
// bytes; null with error 1 or 3.
char *collate_narrow(LocaleContext *ctx, const GlWchar *wide, int32_t count);

#endif
