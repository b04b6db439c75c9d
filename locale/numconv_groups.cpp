/*
 * Walks a number text backwards to test its separators, and widens multibyte number texts into
 * fixed buffers. The integer and real conversions call both before they build the bytes for the C
 * library, and drop the characters whose keep mark was cleared here.
 */
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwide.h"
#include "locale/numconv.h"
#include "locale/numconv_impl.h"
#include "locale/os_services.h"
#include "locale/wide_out.h"

bool numconv_check_groups(LocaleContext *ctx, const GlGrouping *grouping, const GlWchar *separator,
                          const GlWchar *text, int32_t start, int32_t end, bool *keep) {
  for (int32_t i = start; i < end; i++) keep[i - start] = true;
  const int32_t count = grouping->count < 0                  ? 0
                        : grouping->count > GL_GROUPING_ROOM ? GL_GROUPING_ROOM
                                                             : grouping->count;
  const int32_t sep_length = separator ? gl_wcslen(separator) : 0;
  // The size outlives its round, so the last one repeats once the sizes run out. With the single
  // size 3, "1,234,567" is checked at places 5 and 1, and the leading "1" ends the walk.
  int32_t size = 0;
  for (int32_t i = end, g = 0;; g++) {
    if (g < count) size = grouping->sizes[g];
    if (size <= 0 || g >= 256) return true;
    i -= size;
    if (i <= start) return true;
    bool found = sep_length > 0 && i - sep_length >= start;
    for (int32_t k = 0; found && k < sep_length; k++)
      found = text[i - sep_length + k] == separator[k];
    if (!found) {
      gl_set_error(ctx, GL_ERR_INCOMPLETE);
      return false;
    }
    for (int32_t k = 0; k < sep_length; k++) keep[i - sep_length + k - start] = false;
    i -= sep_length;
  }
}

bool numconv_widen(LocaleContext *ctx, const char *text, GlWchar *wide) {
  // A null text counts as empty and ends in the same error.
  const int32_t chars = text ? gl_mbslen(ctx, text) : 0;
  if (chars < 0) return false;
  if (chars == 0 || chars > GL_NUMBER_ROOM - 1) {
    gl_set_error(ctx, chars == 0 ? GL_ERR_EMPTY : GL_ERR_INCOMPLETE);
    return false;
  }
  if (wide_out_widener(ctx)(ctx, wide, text, chars + 1) < 0) return false;
  // Places 0 to 255 are enough, because longer texts were refused above.
  wide[chars] = 0;
  return true;
}
