// Text to integer: blanks and a sign, then the digits, their thousands
// separators checked against the grouping and taken out.
#include <cerrno>
#include <cstdlib>

#include "locale/charclass.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwide.h"
#include "locale/numconv.h"
#include "locale/numconv_impl.h"
#include "locale/os_services.h"
#include "locale/wide_out.h"

namespace {

enum { NOT_A_NUMBER = 2147483647 };

// The bytes for the C library and, for each, its place in the wide text.
struct ByteCopy {
  // One place more than GL_NUMBER_ROOM: a sign, 255 grouped characters and the terminator make
  // 257.
  char bytes[GL_NUMBER_ROOM + 1];
  int32_t from[GL_NUMBER_ROOM + 1];
  int32_t length;
};

// Does not check the room; the callers' limits of one sign and at most 255 further characters keep
// it inside the arrays.
void add(ByteCopy *copy, GlWchar c, int32_t from) {
  copy->bytes[copy->length] = static_cast<char>(c);
  copy->from[copy->length++] = from;
}

// Copies the number after the sign; false with error 7 on a grouping
// error or a number too long.
bool copy_digits(LocaleContext *ctx, const GlWchar *text, int32_t start, int32_t group,
                 ByteCopy *copy) {
  if (!group) {
    // Stops at the first character that does not fit a byte, since the cast in add would turn it
    // into another character. Where the digits end is left to the C library, which knows the base.
    for (int32_t i = start; text[i] && text[i] <= 255 && copy->length < GL_NUMBER_ROOM - 1; i++)
      add(copy, text[i], i);
    return true;
  }
  // With grouping the number runs to the terminator, because the sizes are counted from its last
  // character: text after the digits would shift each group.
  int32_t end = start;
  while (text[end]) end++;
  if (end - start > GL_NUMBER_ROOM - 1) {
    gl_set_error(ctx, GL_ERR_INCOMPLETE);
    return false;
  }
  bool keep[GL_NUMBER_ROOM] = {};
  if (!numconv_check_groups(ctx, &ctx->info.grouping, ctx->info.thousands_sep.wide, text, start,
                            end, keep))
    return false;
  for (int32_t i = start; i < end; i++)
    if (keep[i - start] && text[i] <= 255) add(copy, text[i], i);
  return true;
}

template <typename T>
T convert(LocaleContext *ctx, const GlWchar *text, const GlWchar **end, int32_t base, int32_t group,
          T (*c_convert)(const char *, char **, int)) {
  // Set before anything can fail, so an error or a text without digits reports that nothing was
  // consumed, not even the leading blanks.
  if (end) *end = text;
  int32_t i = 0;
  while (text[i] && gl_wc_class_test(ctx, text[i], GL_CLASS_SPACE)) i++;
  ByteCopy copy{};
  // Takes at most one punctuation character without asking whether it is a sign. For anything but
  // a sign the C library converts nothing, and the end stays at the start.
  if (text[i] && text[i] <= 255 && gl_wc_class_test(ctx, text[i], GL_CLASS_PUNCT)) {
    add(&copy, text[i], i);
    i++;
  }
  if (!copy_digits(ctx, text, i, group, &copy)) return static_cast<T>(NOT_A_NUMBER);
  copy.bytes[copy.length] = 0;
  copy.from[copy.length] = copy.length > 0 ? copy.from[copy.length - 1] + 1 : i;
  char *stop = nullptr;
  // Cleared so that a range error found in errno afterwards belongs to this conversion.
  errno = 0;
  const T value = c_convert(copy.bytes, &stop, base);
  const int32_t used = static_cast<int32_t>(stop - copy.bytes);
  // Maps the last byte used back to its place in the wide text, which steps over blanks and
  // removed separators. Grouped "1,234" becomes "1234" with places 0, 2, 3, 4; four bytes used
  // give 4 + 1 = 5, the end of the original text.
  if (end && used > 0) *end = text + copy.from[used - 1] + 1;
  return value;
}

long c_strtol(const char *s, char **stop, int base) { return strtol(s, stop, base); }
unsigned long c_strtoul(const char *s, char **stop, int base) { return strtoul(s, stop, base); }

// The multibyte forms: widen (at most 255 characters), convert, and move
// the multibyte end by the characters consumed.
template <typename T>
T convert_mb(LocaleContext *ctx, const char *text, const char **end, int32_t base, int32_t group,
             T (*wide_convert)(LocaleContext *, const GlWchar *, const GlWchar **, int32_t,
                               int32_t)) {
  if (end) *end = text;
  GlWchar wide[GL_NUMBER_ROOM];
  if (!numconv_widen(ctx, text, wide)) return static_cast<T>(NOT_A_NUMBER);
  // Starts at the beginning, and the wide conversion leaves it there on failure, so the multibyte
  // end then advances by zero characters.
  const GlWchar *wide_end = wide;
  const T value = wide_convert(ctx, wide, &wide_end, base, group);
  // The wide distance counts characters, not bytes; in a multibyte code set the two differ, so it
  // cannot be added to the text pointer directly.
  if (end) *end = wide_out_advance(ctx, text, static_cast<int32_t>(wide_end - wide));
  return value;
}

}  // namespace

long gl_wcstol(LocaleContext *ctx, const GlWchar *text, const GlWchar **end, int32_t base,
               int32_t group) {
  return convert<long>(ctx, text, end, base, group, c_strtol);
}

// A '-' passed on to strtoul negates in unsigned arithmetic, so "-1" gives the largest unsigned
// long and not an error.
unsigned long gl_wcstoul(LocaleContext *ctx, const GlWchar *text, const GlWchar **end, int32_t base,
                         int32_t group) {
  return convert<unsigned long>(ctx, text, end, base, group, c_strtoul);
}

long gl_strtol(LocaleContext *ctx, const char *text, const char **end, int32_t base,
               int32_t group) {
  return convert_mb<long>(ctx, text, end, base, group, gl_wcstol);
}

unsigned long gl_strtoul(LocaleContext *ctx, const char *text, const char **end, int32_t base,
                         int32_t group) {
  return convert_mb<unsigned long>(ctx, text, end, base, group, gl_wcstoul);
}
