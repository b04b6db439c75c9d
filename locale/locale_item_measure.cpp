// Bounds on formatted dates: the date formatter's measuring mode over a
// format, with an all-zero date.
#include <cstring>

#include "locale/datefmt.h"
#include "locale/frame.h"
#include "locale/lco.h"
#include "locale/locale_item.h"

namespace {

enum { DATE_FORMAT_KIND = 1 };

// The measures of a wide format: 0 with the counts, or -1.
int measure(LocaleContext *ctx, const GlWchar *format, int32_t *chars, int32_t *bytes) {
  DateTimeRecord zero;
  memset(&zero, 0, sizeof zero);
  *chars = *bytes = 0;
  return gl_format_datetime_core(ctx, nullptr, 0, format, &zero, chars, bytes) < 0 ? -1 : 0;
}

}  // namespace

int32_t gl_datefmt_max_bytes(LocaleContext *ctx, int32_t kind, const char *format) {
  if (kind != DATE_FORMAT_KIND || !format) return -1;
  GlWchar *wide = nullptr;
  if (gl_widen(ctx, &wide, format) != 0) return -1;
  int32_t chars, bytes;
  int result = measure(ctx, wide, &chars, &bytes);
  gl_free(wide);
  return result < 0 ? -1 : bytes;
}

int32_t gl_datefmt_max_chars(LocaleContext *ctx, int32_t kind, const GlWchar *format) {
  if (kind != DATE_FORMAT_KIND || !format) return -1;
  int32_t chars, bytes;
  return measure(ctx, format, &chars, &bytes) < 0 ? -1 : chars;
}

int32_t gl_format_number(LocaleContext *ctx, int32_t kind, const char *format) {
  return gl_datefmt_max_bytes(ctx, kind, format);
}
