// Integer to text in any base from 2 to 36, grouped on request.
#include "locale/mbwide.h"
#include "locale/numconv.h"
#include "locale/numspec.h"
#include "locale/wide_out.h"

namespace {

// Builds the digits backwards, works out the full length, then writes. Nothing but the empty text
// is stored before the length is known to fit, so the output is either complete or empty.
GlWchar *to_text(LocaleContext *ctx, GlWchar *output, int32_t capacity, unsigned long magnitude,
                 bool negative, int32_t base, int32_t group) {
  output[0] = 0;
  if (base < 2 || base > 36) return output;
  // Base 2 needs the most digits, 64 for a 64-bit long.
  char digits[72];
  int32_t n = 0;
  // The body runs once even for zero, which gives "0". The lowest digit comes first: 1234 in base
  // 10 is stored as 4, 3, 2, 1.
  do {
    digits[n++] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[magnitude % static_cast<unsigned>(base)];
    magnitude /= static_cast<unsigned>(base);
  } while (magnitude);
  int32_t breaks[72];
  const GlWchar *separator = ctx->info.thousands_sep.wide;
  const int32_t sep_length = group && separator ? gl_wcslen(separator) : 0;
  const int32_t break_count =
      group ? gl_group_breaks(&ctx->info.grouping, n, false, breaks, 72) : 0;
  const int32_t length = (negative ? 1 : 0) + n + break_count * sep_length;
  // `capacity` counts only under grouping; otherwise the caller's buffer must hold GL_NUMBER_ROOM
  // places as the header asks.
  if (length + 1 > GL_NUMBER_ROOM || (group && length + 1 > capacity)) return output;
  int32_t at = 0;
  if (negative) output[at++] = '-';
  for (int32_t k = n - 1; k >= 0; k--) {
    output[at++] = static_cast<unsigned char>(digits[k]);
    // A break equal to k puts the separator behind digits[k], with k digits still to come. For
    // 1234567, breaks at 6 and 3 give "1,234,567", and the length above is 7 + 2 = 9.
    for (int32_t b = 0; b < break_count; b++)
      if (breaks[b] == k)
        for (int32_t i = 0; i < sep_length; i++) output[at++] = separator[i];
  }
  output[at] = 0;
  return output;
}

// A failed conversion is reported as 0 bytes, the same as an empty text, so callers cannot tell
// the two apart by the result.
int32_t to_bytes(LocaleContext *ctx, char *output, int32_t capacity, const GlWchar *wide) {
  const int32_t room = capacity < GL_NUMBER_ROOM ? capacity : GL_NUMBER_ROOM;
  if (room <= 0) return 0;
  const int32_t n = wide_out_to_mb(ctx, output, wide, room);
  return n < 0 ? 0 : n;
}

}  // namespace

GlWchar *gl_ltow(LocaleContext *ctx, GlWchar *output, int32_t capacity, long value, int32_t base,
                 int32_t group) {
  const bool negative = value < 0;
  // Subtracting in unsigned arithmetic gives 5 for -5 and also works for the smallest long, whose
  // positive value a long cannot hold.
  const unsigned long magnitude = negative ? 0ul - static_cast<unsigned long>(value) : value;
  return to_text(ctx, output, capacity, magnitude, negative, base, group);
}

GlWchar *gl_ultow(LocaleContext *ctx, GlWchar *output, int32_t capacity, unsigned long value,
                  int32_t base, int32_t group) {
  return to_text(ctx, output, capacity, value, false, base, group);
}

int32_t gl_ltostr(LocaleContext *ctx, char *output, int32_t capacity, long value, int32_t base,
                  int32_t group) {
  GlWchar wide[GL_NUMBER_ROOM];
  // The wide text gets the full room, so `capacity` limits only the bytes written and not the
  // grouping step.
  return to_bytes(ctx, output, capacity, gl_ltow(ctx, wide, GL_NUMBER_ROOM, value, base, group));
}

int32_t gl_ultostr(LocaleContext *ctx, char *output, int32_t capacity, unsigned long value,
                   int32_t base, int32_t group) {
  GlWchar wide[GL_NUMBER_ROOM];
  return to_bytes(ctx, output, capacity, gl_ultow(ctx, wide, GL_NUMBER_ROOM, value, base, group));
}
