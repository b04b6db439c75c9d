/*
 * Exercises number parsing, printing and scanning under locales with their own separators and
 * decimal point. Texts are widened by w before a call and brought back by narrow for comparison.
 * Failures show up in the return value and in the error word of the shared context, which is
 * cleared before calls whose error is checked against zero. The grouping argument of the
 * converters and the ' flag of the formats decide whether thousands separators take part.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "locale/gl_errors.h"
#include "locale/numconv.h"
#include "locale/numprint.h"
#include "locale/numscan.h"
#include "locale/tests/locale_data_fixture.h"

namespace {

// Going through unsigned char keeps bytes above 127 from turning into huge values by sign
// extension. The pointer from w(...).data() lives only until the full expression ends, so tests
// that look at an end pointer keep the vector in a variable.
std::vector<GlWchar> w(const char *s) {
  std::vector<GlWchar> out;
  for (; *s; s++) out.push_back(static_cast<unsigned char>(*s));
  out.push_back(0);
  return out;
}

std::string narrow(const GlWchar *s) {
  std::string out;
  for (; *s; s++) out += static_cast<char>(*s);
  return out;
}

// The single group size of 3 repeats: 1234567 prints as 1,234,567.
std::unique_ptr<LocaleData> comma_locale() {
  auto data = make_en_locale();
  data->ctx().info.thousands_sep = data->gltext(",");
  data->grouping(&data->ctx().info.grouping, {3});
  return data;
}

// "%'f" locale: separator full stop, decimal point comma.
std::unique_ptr<LocaleData> dot_locale() {
  auto data = make_en_locale();
  data->ctx().info.thousands_sep = data->gltext(".");
  data->ctx().info.decimal_point = data->gltext(",");
  data->grouping(&data->ctx().info.grouping, {3});
  return data;
}

TEST(Numbers, GroupedIntegersNeedTheirSeparators) {
  auto data = comma_locale();
  LocaleContext *ctx = &data->ctx();
  // With grouping on, separators are required and must sit correctly: 12345 and 1,23 are both
  // refused, while 123 is too short to need one. A refusal returns 2147483647, so the error word
  // has to be read to tell it from a real value.
  struct Case {
    const char *text;
    long value;
    int32_t error;
  } cases[] = {{"12,345", 12345, 0}, {"12345", 2147483647, 7},    {"1,234", 1234, 0},
               {"123", 123, 0},      {"-1,234,567", -1234567, 0}, {"1,23", 2147483647, 7},
               {"  42", 42, 0}};
  for (const Case &c : cases) {
    ctx->error = 0;
    EXPECT_EQ(gl_wcstol(ctx, w(c.text).data(), nullptr, 10, 1), c.value) << c.text;
    EXPECT_EQ(ctx->error, c.error) << c.text;
  }
  // A grouped number holds up to 255 characters: 1 in 255 and in 257.
  std::string groups;
  // The 62 groups make 248 characters. Adding 3 and 4 gives 255, adding 1 and 8 gives 257.
  for (int i = 0; i < 62; i++) groups += ",000";
  for (const auto &[text, error] :
       {std::pair{"000" + groups + ",001", 0}, {"0" + groups + ",000,001", 7}}) {
    ctx->error = 0;
    EXPECT_EQ(gl_wcstol(ctx, w(text.c_str()).data(), nullptr, 10, 1), error == 0 ? 1 : 2147483647)
        << text.size();
    EXPECT_EQ(ctx->error, error) << text.size();
  }
  const auto text = w("ff zz");
  const GlWchar *end = nullptr;
  EXPECT_EQ(gl_wcstoul(ctx, text.data(), &end, 16, 0), 255u);
  EXPECT_EQ(end - text.data(), 2);
  data->ctx().info.thousands_sep = data->gltext("");
  ctx->error = 0;
  EXPECT_EQ(gl_wcstol(ctx, w("1234").data(), nullptr, 10, 1), 2147483647);
  EXPECT_EQ(ctx->error, GL_ERR_INCOMPLETE);
  EXPECT_EQ(gl_wcstol(ctx, w("234").data(), nullptr, 10, 1), 234);
}

TEST(Numbers, MultibyteConversionsRefuseEmptyTexts) {
  auto data = comma_locale();
  LocaleContext *ctx = &data->ctx();
  const char *end = nullptr;
  EXPECT_EQ(gl_strtol(ctx, "", &end, 10, 0), 2147483647);
  EXPECT_EQ(ctx->error, GL_ERR_EMPTY);
  const char *text = "1,234 left";
  EXPECT_EQ(gl_strtol(ctx, "1,234", &end, 10, 1), 1234);
  // Without grouping the comma is an ordinary stop character, so only the 1 is read and end points
  // at the comma.
  EXPECT_EQ(gl_strtoul(ctx, text, &end, 10, 0), 1u);
  EXPECT_EQ(end, text + 1);
  EXPECT_EQ(gl_strtod(ctx, "", nullptr, 0), 2147483647.0);
  EXPECT_EQ(gl_strtod(ctx, "2.5x", &end, 0), 2.5);
  EXPECT_EQ(std::string(end), "x");
  // A text that is too long gives the same 2147483647 as other refusals; the error word is
  // GL_ERR_INCOMPLETE.
  EXPECT_EQ(gl_strtol(ctx, std::string(300, '1').c_str(), nullptr, 10, 0), 2147483647);
  EXPECT_EQ(ctx->error, GL_ERR_INCOMPLETE);
}

TEST(Numbers, RealsTakeAnExponentOnlyAfterAPoint) {
  auto data = comma_locale();
  LocaleContext *ctx = &data->ctx();
  // There is no decimal point, so the e ends the number: the value is 1 and end is one character
  // in.
  const auto e5 = w("1e5");
  const GlWchar *end = nullptr;
  EXPECT_EQ(gl_wcstod_kind(ctx, e5.data(), &end, 0, GL_KIND_NUMERIC), 1.0);
  EXPECT_EQ(end - e5.data(), 1);
  EXPECT_EQ(gl_wcstod(ctx, w("1.5e3").data(), nullptr, 0), 1500.0);
  EXPECT_EQ(gl_wcstod(ctx, w("-1,234.25").data(), nullptr, 1), -1234.25);
  // When nothing can be converted, the value is 0 and end stays at the start of the text.
  const auto none = w("a5");
  EXPECT_EQ(gl_wcstod(ctx, none.data(), &end, 0), 0.0);
  EXPECT_EQ(end, none.data());
  EXPECT_EQ(gl_wcstod(ctx, w(".5").data(), nullptr, 1), 0.5);
  set_dollar_money(*data);
  // The apostrophe differs from the numeric comma, which shows that GL_KIND_MONETARY selects the
  // monetary separator.
  data->ctx().info.mon_thousands_sep = data->gltext("'");
  EXPECT_EQ(gl_wcstod_kind(ctx, w("1'234.5").data(), nullptr, 1, GL_KIND_MONETARY), 1234.5);
}

TEST(Numbers, IntegersBecomeTextInAnyBase) {
  auto data = comma_locale();
  LocaleContext *ctx = &data->ctx();
  GlWchar out[GL_NUMBER_ROOM];
  EXPECT_EQ(narrow(gl_ltow(ctx, out, 256, 1234567, 10, 1)), "1,234,567");
  EXPECT_EQ(narrow(gl_ltow(ctx, out, 256, -1234567, 10, 1)), "-1,234,567");
  EXPECT_EQ(narrow(gl_ultow(ctx, out, 256, 255, 16, 0)), "FF");
  EXPECT_EQ(narrow(gl_ultow(ctx, out, 256, 35, 36, 0)), "Z");
  EXPECT_EQ(narrow(gl_ltow(ctx, out, 256, 5, 37, 0)), "");
  // The size includes the terminator: 1,234,567 has nine characters, so 9 gives an empty text and
  // 10 fits.
  EXPECT_EQ(narrow(gl_ltow(ctx, out, 9, 1234567, 10, 1)), "");
  EXPECT_EQ(narrow(gl_ltow(ctx, out, 10, 1234567, 10, 1)), "1,234,567");
  char bytes[32];
  // A negative number in base 2 is a minus and its magnitude: six digits for 42 and the sign make
  // 7.
  EXPECT_EQ(gl_ltostr(ctx, bytes, sizeof bytes, -42, 2, 0), 7);
  EXPECT_STREQ(bytes, "-101010");
}

// Arguments are not checked against the format, so each call must pass exactly the types that this
// engine expects, which are not always those of printf.
std::string print(LocaleData &data, const char *format, ...) {
  GlWchar out[400];
  va_list args;
  va_start(args, format);
  data.ctx().error = 0;
  const int32_t n = gl_vswprintf(&data.ctx(), out, 400, w(format).data(), args);
  va_end(args);
  if (n < 0) return "error " + std::to_string(data.ctx().error);
  return narrow(out);
}

TEST(Numbers, TheOutputEngineAddsTheLocaleAroundTheCLibrary) {
  auto data = comma_locale();
  EXPECT_EQ(print(*data, "%d %d", -5, 5), "-5 5");
  // The zeros go in front of the prefix: 0x1f takes four of the eight columns and four zeros
  // precede it. A minus, in the next case, stays ahead of the zeros.
  EXPECT_EQ(print(*data, "%#08x", 31), "00000x1f");
  EXPECT_EQ(print(*data, "%08d", -5), "-0000005");
  EXPECT_EQ(print(*data, "%+d % d %-4d|", 5, 5, 5), "+5  5 5   |");
  EXPECT_EQ(print(*data, "%'d", 1234567), "1,234,567");
  // %b is base two and %q base four, so 5 prints as 101 and as 11, which is 4 + 1.
  EXPECT_EQ(print(*data, "%X %b %q %#o %o", 255, 5, 5, 8, 8), "FF 101 11 010 10");
  EXPECT_EQ(print(*data, "%.5d|%*d", 42, 4, 7), "00042|   7");
  EXPECT_EQ(print(*data, "%.*f", 2, 3.14159), "3.14");
  // The h modifier keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(print(*data, "%hd", 70000), "4464");
  EXPECT_EQ(print(*data, "[%5s|%-5s|%.2s]", "ab", "ab", "abc"), "[   ab|ab   |ab]");
  // %c takes a pointer to text and prints its first character; it does not take an int.
  EXPECT_EQ(print(*data, "%c", "xyz"), "x");
  // Unlike gl_strfmon, this engine refuses %% as an unknown conversion.
  EXPECT_EQ(print(*data, "%%"), "error 22");
  EXPECT_EQ(print(*data, "%k", 1), "error 22");
  EXPECT_EQ(print(*data, "%1$d", 1), "error 22");
  EXPECT_EQ(print(*data, "ab%"), "error 15");
  EXPECT_EQ(print(*data, "%.-d", 1), "error 45");
  EXPECT_EQ(print(*data, "%f", 1e300), "error 14");
  // 1.000000 has eight characters, so 91 blanks fill the width of 99, the largest that is accepted
  // here for a real.
  EXPECT_EQ(print(*data, "%99f", 1.0), std::string(91, ' ') + "1.000000");
  EXPECT_EQ(print(*data, "%100f", 1.0), "error 14");
  EXPECT_EQ(print(*data, "%.300f", 1.0), "error 14");
  EXPECT_EQ(print(*data, "%g|%10.2f|%-8.1e|", 0.5, -3.14159, 1500.0), "0.5|     -3.14|1.5e+03 |");
  auto dot = dot_locale();
  EXPECT_EQ(print(*dot, "%'f", 1234567.5), "1.234.567,500000");
  EXPECT_EQ(print(*dot, "%'.2f|%'e", -1234.5, 1234.5), "-1.234,50|1,234500e+03");
  dot->ctx().info.num_positive_sign = dot->gltext("");
  EXPECT_EQ(print(*dot, "%e", 1500.0), "1,500000e 03");
}

TEST(Numbers, TheMultibyteOutputKeepsToItsSize) {
  auto data = comma_locale();
  char out[16];
  EXPECT_EQ(gl_sprintf(&data->ctx(), out, 8, "%d|%s", 42, "abc"), 6);
  EXPECT_STREQ(out, "42|abc");
  EXPECT_EQ(gl_sprintf(&data->ctx(), out, 5, "%d|%s", 42, "abc"), -1);
  EXPECT_EQ(data->ctx().error, GL_ERR_TOO_SMALL);
}

TEST(Numbers, TheInputEngineReadsAndStores) {
  auto data = comma_locale();
  LocaleContext *ctx = &data->ctx();
  int32_t a = 0;
  int32_t b = 0;
  EXPECT_EQ(gl_swscanf(ctx, w("12 -3").data(), w("%d %d").data(), &a, &b), 2);
  EXPECT_EQ(a + b, 9);
  char text[16];
  // Both conversions read the same 42: %s leaves its input in place for the %d that follows.
  EXPECT_EQ(gl_swscanf(ctx, w("42").data(), w("%s%d").data(), text, &a), 2);
  EXPECT_STREQ(text, "42");
  EXPECT_EQ(a, 42);
  uint32_t u = 0;
  ctx->error = 0;
  EXPECT_EQ(gl_swscanf(ctx, w("-1").data(), w("%u").data(), &u), 0);
  EXPECT_EQ(ctx->error, GL_ERR_FORMAT);
  // The x does not match the literal y, so scanning stops with one value stored and b unchanged.
  EXPECT_EQ(gl_swscanf(ctx, w("1x2").data(), w("%dy%d").data(), &a, &b), 1);
  double d = 0;
  // %f stores a double even without an l modifier, so a pointer to float would be overrun.
  EXPECT_EQ(gl_swscanf(ctx, w("1,234.5").data(), w("%'f").data(), &d), 1);
  EXPECT_EQ(d, 1234.5);
  EXPECT_EQ(gl_swscanf(ctx, w("12345").data(), w("%3d%d").data(), &a, &b), 2);
  EXPECT_EQ(a, 123);
  EXPECT_EQ(b, 45);
  // The starred conversion reads ff but neither stores nor counts it.
  EXPECT_EQ(gl_swscanf(ctx, w("ff 7").data(), w("%*x %x").data(), &a), 1);
  EXPECT_EQ(a, 7);
  int16_t h = 0;
  GlWchar c = 0;
  EXPECT_EQ(gl_swscanf(ctx, w("9z").data(), w("%hd%lc").data(), &h, &c), 2);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(c, GlWchar{'z'});
  // A precision of 3 wants three characters of input: 7 with one blank stores nothing, 7 with two
  // blanks is accepted.
  EXPECT_EQ(gl_swscanf(ctx, w("7 ").data(), w("%.3d").data(), &a), 0);
  EXPECT_EQ(gl_swscanf(ctx, w("7  ").data(), w("%.3d").data(), &a), 1);
  EXPECT_EQ(gl_sscanf(ctx, "5 6", "%d %d", &a, &b), 2);
  EXPECT_EQ(a * b, 30);
}

}  // namespace
