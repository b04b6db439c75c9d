// Text to real: the integer part (grouped or not), the locale's decimal
// point, fraction digits and an exponent, handed to strtod.
#include <cstdlib>

#include "locale/charclass.h"
#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/numconv.h"
#include "locale/numconv_impl.h"
#include "locale/os_services.h"
#include "locale/wide_out.h"

namespace {

// The state of one scan: `at` moves through the wide text while `bytes` collects the plain form
// for strtod. The two drift apart wherever a separator is skipped or a decimal point is longer
// than one character.
struct RealScan {
  LocaleContext *ctx;
  const GlWchar *text;
  int32_t at;
  char bytes[2 * GL_NUMBER_ROOM + 8];
  int32_t length;
};

bool is_digit(GlWchar c) { return c >= '0' && c <= '9'; }

void add(RealScan *s, GlWchar c) {
  // The limit of 512 lies below the array's 520 places, so the closing zero in gl_wcstod_kind has
  // room.
  if (s->length < 2 * GL_NUMBER_ROOM) s->bytes[s->length++] = static_cast<char>(c);
}

bool starts_with(const GlWchar *text, const GlWchar *prefix) {
  // An empty prefix must not match: the scan in integer_part would advance by a zero-length
  // separator and never finish.
  if (!prefix || !prefix[0]) return false;
  for (int32_t i = 0; prefix[i]; i++)
    if (text[i] != prefix[i]) return false;
  return true;
}

// The integer part; false when it fails (no digit without grouping, a
// grouping error).
bool integer_part(RealScan *s, int32_t group, const GlGrouping *grouping,
                  const GlWchar *separator) {
  // Without grouping at least one digit is required, so "-.5" fails after its sign. With grouping
  // an empty integer part passes the check, and the same text goes on to its fraction.
  if (!group) {
    const int32_t first = s->at;
    for (; is_digit(s->text[s->at]); s->at++) add(s, s->text[s->at]);
    return s->at > first;
  }
  const int32_t sep_length = separator ? gl_wcslen(separator) : 0;
  const int32_t first = s->at;
  int32_t end = first;
  while (end - first <= GL_NUMBER_ROOM) {
    if (is_digit(s->text[end]))
      end++;
    else if (starts_with(s->text + end, separator))
      end += sep_length;
    else
      break;
  }
  // Tested after the loop as well, since a separator of several characters can carry `end` past
  // the limit, and `keep` has only 257 places.
  if (end - first > GL_NUMBER_ROOM) {
    gl_set_error(s->ctx, GL_ERR_INCOMPLETE);
    return false;
  }
  bool keep[GL_NUMBER_ROOM + 1] = {};
  if (!numconv_check_groups(s->ctx, grouping, separator, s->text, first, end, keep)) return false;
  // The digit test is needed beside the marks: a size of 0 ends the check early and leaves further
  // separators marked as kept. With sizes 3 and 0, "1,2,345" still yields 12345.
  for (int32_t i = first; i < end; i++)
    if (keep[i - first] && is_digit(s->text[i])) add(s, s->text[i]);
  s->at = end;
  return true;
}

void fraction_part(RealScan *s, const GlWchar *point) {
  if (!starts_with(s->text + s->at, point)) return;
  s->at += gl_wcslen(point);
  // The locale's point, whatever its length, is stored as a single '.'.
  add(s, '.');
  for (; is_digit(s->text[s->at]); s->at++) add(s, s->text[s->at]);
  const GlWchar e = s->text[s->at];
  // An exponent is reached only through a decimal point: "1.5e3" gives 1500, while "1e3" gives 1
  // with the end at the 'e'.
  if (e != 'e' && e != 'E') return;
  add(s, e);
  s->at++;
  if (s->text[s->at] == '+' || s->text[s->at] == '-') add(s, s->text[s->at++]);
  for (; is_digit(s->text[s->at]); s->at++) add(s, s->text[s->at]);
}

}  // namespace

double gl_wcstod_kind(LocaleContext *ctx, const GlWchar *text, const GlWchar **end, int32_t group,
                      int32_t kind) {
  if (end) *end = text;
  const LocaleInfo &info = ctx->info;
  const bool money = kind == GL_KIND_MONETARY;
  RealScan s{ctx, text, 0, {}, 0};
  while (text[s.at] && gl_wc_class_test(ctx, text[s.at], GL_CLASS_SPACE)) s.at++;
  // One punctuation character goes to strtod unexamined. A '.' that passes the test also enters
  // here, so ".5" arrives as a '.' followed by the integer part "5".
  if (text[s.at] && text[s.at] <= 255 && gl_wc_class_test(ctx, text[s.at], GL_CLASS_PUNCT))
    add(&s, text[s.at++]);
  // Both choices by `money` must agree with the one for the decimal point below, or a monetary
  // text would be split by numeric separators.
  if (!integer_part(&s, group, money ? &info.mon_grouping : &info.grouping,
                    money ? info.mon_thousands_sep.wide : info.thousands_sep.wide))
    return 0.0;
  fraction_part(&s, money ? info.mon_decimal_point.wide : info.decimal_point.wide);
  s.bytes[s.length] = 0;
  if (end) *end = text + s.at;
  return strtod(s.bytes, nullptr);
}

double gl_wcstod(LocaleContext *ctx, const GlWchar *text, const GlWchar **end, int32_t group) {
  return gl_wcstod_kind(ctx, text, end, group, GL_KIND_NUMERIC);
}

double gl_strtod(LocaleContext *ctx, const char *text, const char **end, int32_t group) {
  if (end) *end = text;
  GlWchar wide[GL_NUMBER_ROOM];
  // This value marks only a text that could not be widened; a failed integer part comes back from
  // gl_wcstod as 0.0.
  if (!numconv_widen(ctx, text, wide)) return 2147483647.0;
  const GlWchar *wide_end = wide;
  const double value = gl_wcstod(ctx, wide, &wide_end, group);
  if (end) *end = wide_out_advance(ctx, text, static_cast<int32_t>(wide_end - wide));
  return value;
}
