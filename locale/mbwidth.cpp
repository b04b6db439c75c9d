// Display widths: a printable character takes one column, two when it has
// the locale's "full_width" class.
#include <cstdint>

#include "locale/charclass.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwalk.h"
#include "locale/os_services.h"

namespace {

// Adds up the display columns of multibyte and wide text. mbs_width and wcs_width step through the
// characters, and char_width turns each one's class mask into 1 or 2 columns, 0 for the NUL, which
// ends the text, or -1, which fails the whole sum. The public functions differ in how they bound
// the text: by a count, by an end pointer, or as a single character.
bool check_count(LocaleContext *context, const void *text, int32_t count) {
  if (!text) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return false;
  }
  if (count < 0) {
    gl_set_error(context, GL_ERR_NEGATIVE_COUNT);
    return false;
  }
  return true;
}

int32_t char_width(LocaleContext *context, GlWchar wide, uint16_t mask) {
  // Comes before the print test, since NUL must end a text and not fail it. Other characters give
  // at least 1, so the loops can take 0 as the end.
  if (wide == 0) return 0;
  if (!(mask & GL_CLASS_PRINT)) {
    gl_set_error(context, GL_ERR_INCOMPLETE);
    return -1;
  }
  uint16_t full = gl_class_mask(context, "full_width");
  // If the class lookup gives no bits, all printable characters take one column.
  return full && (mask & full) ? 2 : 1;
}

// Width of at most `count` characters before `end` (null: no end),
// stopping at the NUL character.
int32_t mbs_width(LocaleContext *context, const char *text, int32_t count, const char *end) {
  if (!check_count(context, text, count)) return -1;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  int32_t total = 0;
  // `end` is compared with the start of a character, so one that begins before it counts in full:
  // with two-byte characters and an end 3 bytes in, two are counted.
  for (int32_t i = 0; i < count && (!end || (const char *)p < end); i++) {
    MbChar ch;
    if (mb_walk(context, p, -1, &ch) < 0) return -1;
    int32_t width = char_width(context, ch.wide, ch.mask);
    if (width < 0) return -1;
    if (width == 0) break;
    total += width;
    p += ch.len;
  }
  return total;
}

int32_t wcs_width(LocaleContext *context, const GlWchar *wide, int32_t count, const GlWchar *end) {
  if (!check_count(context, wide, count)) return -1;
  int32_t total = 0;
  for (int32_t i = 0; i < count && (!end || wide + i < end); i++) {
    int32_t width = gl_wc_width(context, wide[i]);
    if (width < 0) return -1;
    if (width == 0) break;
    total += width;
  }
  return total;
}

}  // namespace

int32_t gl_wc_width(LocaleContext *context, GlWchar wide) {
  uint16_t mask = 0;
  // A value outside the code set goes on with an empty mask, so char_width refuses it and its
  // error replaces the one stored by mb_wide_mask.
  if (wide != 0 && !mb_wide_mask(context, wide, &mask)) mask = 0;
  return char_width(context, wide, mask);
}

int32_t gl_mbswidth_class(LocaleContext *context, const char *text) {
  // The count of 1 measures just the first character; an empty text gives 0.
  return mbs_width(context, text, 1, nullptr);
}

int32_t gl_wcs_width(LocaleContext *context, const GlWchar *wide, int32_t count) {
  return wcs_width(context, wide, count, nullptr);
}

int32_t gl_mbs_width(LocaleContext *context, const char *text, int32_t count) {
  return mbs_width(context, text, count, nullptr);
}

int32_t gl_wcs_width_range(LocaleContext *context, const GlWchar *first, const GlWchar *end) {
  // Null pointers pass this test: a null `first` is refused later by check_count, and a null `end`
  // means no end.
  if (first && end && end < first) {
    gl_set_error(context, GL_ERR_AT_START);
    return -1;
  }
  return wcs_width(context, first, INT32_MAX, end);
}

int32_t gl_mbs_width_range(LocaleContext *context, const char *text, const char *end) {
  // Clears an error left from earlier calls before the text is measured.
  gl_set_error(context, 0);
  if (text && end && end < text) {
    gl_set_error(context, GL_ERR_AT_START);
    return -1;
  }
  return mbs_width(context, text, INT32_MAX, end);
}
