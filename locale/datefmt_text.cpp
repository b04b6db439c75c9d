// The date formatter's wide and multibyte interfaces around the engine.
#include "locale/datefmt.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"
#include "locale/wide_out.h"

namespace {

enum { STACK_PLACES = 128 };

}  // namespace

int32_t gl_format_datetime_wide(LocaleContext *ctx, GlWchar *output, int32_t size,
                                const GlWchar *format, const DateTimeValue *value) {
  if (!format) return 0;
  const DateTimeRecord record = gl_record_of_value(value);
  // Two null counters put the engine in writing mode. Its -1 is turned into 0 below, so callers
  // must read the error number to tell a failure from an empty result.
  const int32_t n = gl_format_datetime_core(ctx, output, size, format, &record, nullptr, nullptr);
  return n < 0 ? 0 : n;
}

int32_t gl_format_datetime(LocaleContext *ctx, char *output, int32_t size, const char *format,
                           const DateTimeValue *value) {
  if (!format || size <= 0) return 0;
  GlWchar *wide_format = wide_out_widen(ctx, format);
  if (!wide_format) return 0;
  GlWchar on_stack[STACK_PLACES];
  // A character takes at least one byte, so `size` wide places are enough for any text that fits
  // `size` bytes. Short outputs avoid an allocation.
  GlWchar *wide = size <= STACK_PLACES
                      ? on_stack
                      : static_cast<GlWchar *>(gl_mem_alloc(sizeof(GlWchar) * size));
  int32_t bytes = 0;
  if (!wide) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
  } else if (gl_format_datetime_wide(ctx, wide, size, wide_format, value) > 0) {
    bytes = wide_out_to_mb(ctx, output, wide, size);
    if (bytes < 0) bytes = 0;
  } else {
    // Nothing is converted on this path, so the terminator is written here; the early return for a
    // size of 0 or less ensures there is room.
    output[0] = 0;
  }
  if (wide != on_stack) gl_free(wide);
  gl_free(wide_format);
  return bytes;
}
