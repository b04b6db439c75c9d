/*
 * Checks that text becomes a script string literal by enclosing it in quotes and doubling each
 * quote inside it. The length-prefixed and C-string forms share the same cases. A literal that
 * does not fit is refused with 0 and an empty output.
 */
#include "foundation/script_quote.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/pstr_util.h"

namespace {

TEST(ScriptQuote, DoublesQuotesAndEnclosesTheText) {
  struct Case {
    std::string text, literal;
  } cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"); quit(\"", "\"\"\"); quit(\"\"\""},
      {"a;b\rc", "\"a;b\rc\""},
  };
  for (const Case &c : cases) {
    LenString in[257], out[257];
    ASSERT_EQ(script_quote_pstr(to_pstr(c.text, in), out), 1) << c.text;
    EXPECT_EQ(from_pstr(out), c.literal);
    char cout[300];
    ASSERT_EQ(script_quote_cstr(c.text.c_str(), cout, sizeof cout), 1);
    EXPECT_EQ(std::string(cout), c.literal);
  }
}

TEST(ScriptQuote, RefusesALiteralThatWouldBeCut) {
  LenString in[257], out[257];
  // 253 characters and two enclosing quotes fill the 255 exactly; one more has no room.
  EXPECT_EQ(script_quote_pstr(to_pstr(std::string(253, 'x'), in), out), 1);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(script_quote_pstr(to_pstr(std::string(254, 'x'), in), out), 0);
  EXPECT_EQ(out[0], 0);
  // The doubled quotes alone need 400 characters.
  EXPECT_EQ(script_quote_pstr(to_pstr(std::string(200, '"'), in), out), 0);
  char small[6];
  // The size includes the NUL: five characters of literal and the terminator make six.
  EXPECT_EQ(script_quote_cstr("abc", small, sizeof small), 1);
  EXPECT_STREQ(small, "\"abc\"");
  EXPECT_EQ(script_quote_cstr("abcd", small, sizeof small), 0);
  EXPECT_STREQ(small, "");
}

}  // namespace
