/*
 * Checks the text formatter by running tables of format, arguments and expected text through one
 * helper, which also guards the end of the buffer. Further tests call the typed front ends
 * directly, for a plain buffer and for a length-prefixed string. Real and file type conversions
 * depend on global state, the decimal character and the hooks, so those tests put it back when
 * they finish.
 */
#include "foundation/format_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/hooks.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/tests/core_messages_fixture.h"

namespace {

// The buffer is one byte longer than the size passed on and filled with '#', so both a missing
// terminator and a write past the end show up. It needs a size of at least 1, since it expects a
// terminator at index n.
std::string format(const char *fmt, const std::vector<FormatArg> &args, size_t size = 512) {
  std::vector<char> out(size + 1, '#');
  int n = format_text_args(out.data(), size, fmt, args.data(), static_cast<int>(args.size()));
  EXPECT_EQ(out[static_cast<size_t>(n)], '\0') << fmt;
  EXPECT_EQ(out[size], '#') << fmt;  // nothing written past the given size
  return std::string(out.data(), static_cast<size_t>(n));
}

// The literal is split because a hex escape takes every hex digit after it: "\x03abc" in one piece
// would swallow a, b and c. The first byte is the length, 3.
const LenString abc_pstr[] =
    "\x03"
    "abc";

struct Case {
  const char *format;
  std::vector<FormatArg> args;
  const char *expected;
};

TEST(FormatText, IntegerAndTextConversions) {
  // Zero fill is plain padding that ignores the sign: -12 in width 5 gives "00-12", or "-1200"
  // when left-aligned. %c keeps the low byte, so 0x169 prints as 0x69, 'i'. %q is base 4, where 5
  // is "11".
  const Case cases[] = {
      {"plain text", {}, "plain text"},
      {"%d", {fmt_arg(INT32_MIN)}, "-2147483648"},
      {"%u", {fmt_arg(INT32_MIN)}, "2147483648"},
      {"%D|%U", {fmt_arg(-7), fmt_arg(-1)}, "-7|4294967295"},
      {"%5d", {fmt_arg(42)}, "   42"},
      {"%-5d|", {fmt_arg(42)}, "42   |"},
      {"%05d", {fmt_arg(-12)}, "00-12"},
      {"%-05d", {fmt_arg(-12)}, "-1200"},
      {"%1d", {fmt_arg(12345)}, "12345"},
      {"%x %X", {fmt_arg(255), fmt_arg(255)}, "ff FF"},
      {"%o %q %b %B", {fmt_arg(8), fmt_arg(5), fmt_arg(5), fmt_arg(5)}, "10 11 101 101"},
      {"%x", {fmt_arg(-1)}, "ffffffff"},
      {"%b", {fmt_arg(1 << 21)}, "000000000000000000000"},  // lowest 21 digits
      {"%b", {fmt_arg(-1)}, "111111111111111111111"},
      {"%ld %Lu", {fmt_arg(3), fmt_arg(4)}, "3 4"},
      {"%.3d", {fmt_arg(7)}, "7"},  // no precision for integers
      {"%c%c", {fmt_arg('h'), fmt_arg(0x169)}, "hi"},
      {"%3c|", {fmt_arg('z')}, "  z|"},
      {"%s", {fmt_arg("abcdef")}, "abcdef"},
      {"%.2s", {fmt_arg("abcdef")}, "ab"},
      {"%.s|", {fmt_arg("abcdef")}, "|"},
      {"%.9s", {fmt_arg("abcdef")}, "abcdef"},
      {"%-8s|%8s", {fmt_arg("ab"), fmt_arg("cd")}, "ab      |      cd"},
      {"%p", {fmt_arg(abc_pstr)}, "abc"},
      {"%.1P", {fmt_arg(abc_pstr)}, "a"},
      {"100%% sure", {}, "100% sure"},
      {"%k", {}, ""},
      {"%5k|", {}, "     |"},
      {"%k%d", {fmt_arg(9)}, "9"},  // an unknown letter consumes nothing
      {"ab%", {}, "ab"},            // the format ends inside a conversion
      {"ab%-05.2l", {fmt_arg(1)}, "ab"},
  };
  for (const Case &c : cases) EXPECT_EQ(format(c.format, c.args), c.expected) << c.format;
}

TEST(FormatText, ArgumentsThatDoNotFitAreNeverReadPast) {
  // A conversion whose argument is missing or of the wrong kind yields no text but still applies
  // its width. A mismatched argument is used up, so in "%s|%d" with 5 and 6 the number printed is
  // 6. 1e300 is clamped to the largest 32-bit integer.
  const Case cases[] = {
      {"%d|%s|%p", {}, "||"},         // no argument at all
      {"%4d|", {}, "    |"},          // only the fill
      {"%d %d", {fmt_arg(1)}, "1 "},  // one argument short
      {"%d", {fmt_arg("text")}, ""},  // a text for a number: consumed, no text
      {"%s|%d", {fmt_arg(5), fmt_arg(6)}, "|6"},
      {"%f", {fmt_arg("text")}, ""},
      {"%s %p", {fmt_arg(abc_pstr), fmt_arg("cstr")}, "abc cstr"},  // texts convert
      {"%d %d", {fmt_arg(2.9), fmt_arg(-2.9)}, "2 -2"},             // reals truncate toward zero
      {"%d", {fmt_arg(1e300)}, "2147483647"},
      {"%s|%p", {fmt_arg(nullptr), fmt_arg(static_cast<const LenString *>(nullptr))}, "|"},
  };
  for (const Case &c : cases) EXPECT_EQ(format(c.format, c.args), c.expected) << c.format;
}

TEST(FormatText, OutputIsCutAtTheDestinationSize) {
  struct SizeCase {
    size_t size;
    const char *format;
    std::vector<FormatArg> args;
    // The size counts the terminator, so 8 leaves room for seven characters. In size 6, 1234 fits
    // whole and only the 5 of 5678 follows. The huge width is more than an int can hold, yet it
    // just fills the 15 places with blanks and pushes the digit out.
    const char *expected;
  } cases[] = {
      {8, "%s", {fmt_arg("abcdefghijkl")}, "abcdefg"},
      {8, "abcdefghijkl", {}, "abcdefg"},
      {4, "%10d", {fmt_arg(5)}, "   "},
      {4, "%-10d", {fmt_arg(5)}, "5  "},
      {6, "%d%d", {fmt_arg(1234), fmt_arg(5678)}, "12345"},
      {1, "%s", {fmt_arg("abc")}, ""},
      {16, "%99999999999d", {fmt_arg(1)}, "               "},
  };
  for (const SizeCase &c : cases)
    EXPECT_EQ(format(c.format, c.args, c.size), c.expected) << c.format << " in " << c.size;
  // With size 0 there is no room even for the terminator, so nothing may be written. The format
  // helper cannot test this because it looks for a terminator.
  char untouched = '#';
  EXPECT_EQ(format_text(&untouched, 0, "abc"), 0);
  EXPECT_EQ(untouched, '#');
}

TEST(FormatText, TypedArgumentsInPlace) {
  char out[64];
  LenString name[] =
      "\x04"
      "Mars";
  int16_t small = -3;
  // 200 does not fit a signed char, so this fails if the byte is sign-extended on its way to %u.
  unsigned char byte = 200;
  int n = format_text(out, sizeof out, "%s %p %d %u %c", "hi", name, small, byte, 'x');
  EXPECT_STREQ(out, "hi Mars -3 200 x");
  EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
}

TEST(FormatText, FormatIntoALenString) {
  LenString dst[PSTR_MAX_LEN + 1];
  // With the buffer prefilled, the string comparison below passes only if format_pstr writes a
  // terminator after the text.
  std::memset(dst, '#', sizeof dst);
  EXPECT_EQ(format_pstr(dst, "%s-%d", "ab", 7), 4);
  EXPECT_EQ(dst[0], 4);
  EXPECT_STREQ(reinterpret_cast<char *>(dst + 1), "ab-7");
  std::string long_text(300, 'y');
  EXPECT_EQ(format_pstr(dst, "%s", long_text.c_str()), 255);
  EXPECT_EQ(dst[0], 255);
  // Compared by count and not as a C string, since a text of 255 characters need not be followed
  // by a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(dst + 1), 255), std::string(255, 'y'));
}

// Real conversions pass these number-format codes to format_number.
std::string number_text(double value, uint16_t code) {
  LenString text[PSTR_MAX_LEN + 2] = {0};
  // The value goes in by address and the text comes back length-prefixed, so its first byte gives
  // the length of the result.
  format_number(&value, text, code, nullptr);
  return std::string(reinterpret_cast<char *>(text + 1), text[0]);
}

// intl is global, so a decimal character changed by one test would leak into the next. TearDown
// also runs after a failed assertion.
class RealConversions : public ::testing::Test {
 protected:
  void SetUp() override { saved_decimal_ = intl.decimal_char; }
  void TearDown() override { intl.decimal_char = saved_decimal_; }
  unsigned char saved_decimal_ = '.';
};

TEST_F(RealConversions, FixedFormWithTheDecimalCharacter) {
  EXPECT_EQ(format("%f", {fmt_arg(1.5)}), "1.500000");
  EXPECT_EQ(format("%.2F", {fmt_arg(1.5)}), "1.50");
  // Precision is capped at 15 decimals, so asking for 20 gives the same text.
  EXPECT_EQ(format("%.20f", {fmt_arg(0.25)}), format("%.15f", {fmt_arg(0.25)}));
  // 2.25 is exact in binary, so this is a true tie, and it rounds away from zero to -2.3.
  EXPECT_EQ(format("%9.1f|", {fmt_arg(-2.25)}), "     -2.3|");
  intl.decimal_char = ',';
  EXPECT_EQ(format("%f", {fmt_arg(1.5)}), "1,500000");
  // %z writes a point whatever the decimal character is, and the setting must still be a comma
  // afterwards.
  EXPECT_EQ(format("%z", {fmt_arg(1.5)}), "1.500000");
  EXPECT_EQ(intl.decimal_char, ',');
  EXPECT_EQ(format("%.1Z", {fmt_arg(3)}), "3.0");  // an integer argument converts
}

TEST_F(RealConversions, CodesOfTheOtherForms) {
  const double v = 1234.5678;
  // The expected text comes from format_number itself, so this checks which code is chosen, not
  // the digits. For %e the precision is combined with 0x40, with 6 as the default: %.3E passes 3 |
  // 0x40.
  EXPECT_EQ(format("%e", {fmt_arg(v)}), number_text(v, 6 | 0x40));
  EXPECT_EQ(format("%.3E", {fmt_arg(v)}), number_text(v, 3 | 0x40));
  EXPECT_EQ(format("%.2g", {fmt_arg(v)}), number_text(v, 6));
  EXPECT_EQ(format("%.2G", {fmt_arg(v)}), number_text(v, 15));
}

// The built-in file types are core messages 750 and on (entry 1 has id 7).
// File types 0 and 7 named by core messages 750 and 751, as their named
// sets name them.
void file_type_name_double(int32_t key, LenString *name) {
  const LenString *text = msg_lookup(key == 0 ? 750 : key == 7 ? 751 : -1);
  // Emptied first, so a key without a message leaves an empty name. The copy below takes text[0] +
  // 1 bytes to include the length byte.
  name[0] = 0;
  if (text != nullptr) std::memcpy(name, text, text[0] + 1u);
}

TEST(FileTypeConversions, NameLowerCasedOrCapitalised) {
  CoreMessages messages({{750, "WORKSHEET"}, {751, "sCRIPT eDITOR"}});
  foundation_hooks.file_type_name = file_type_name_double;
  // Both stored names have mixed or upper case, so the results show that the case is really
  // changed, word by word for %T. A precision cuts the name, but a width of 8 does not shorten
  // "script editor".
  const Case cases[] = {
      {"%t", {fmt_arg(7)}, "script editor"},
      {"%T", {fmt_arg(7)}, "Script Editor"},
      {"%.3t|%8t|", {fmt_arg(0), fmt_arg(7)}, "wor|script editor|"},
      {"[%t]", {fmt_arg(99)}, "[]"},  // not in the list
  };
  for (const Case &c : cases) EXPECT_EQ(format(c.format, c.args), c.expected) << c.format;
  // The hooks are global; left in place, the double would serve later tests after the messages it
  // reads are gone.
  foundation_hooks = foundation_quiet_hooks;
}

}  // namespace
