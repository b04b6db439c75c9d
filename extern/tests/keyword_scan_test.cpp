// The keyword line scanner: quoted values, keyword matching with runs of
// spaces, upper-casing outside quotes and line counting.
#include "extern/keyword_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds short texts to scanners that walk a character buffer and return the place to go on from,
// adding passed line ends to a counter. The tests therefore compare the remaining text and the
// count as well as the value.
struct Scanned {
  bool ok;
  std::string value;
  std::string rest;
  int32_t lines;
};

Scanned scan(std::string text) {
  int32_t lines = 0;
  LenString value[PSTR_MAX_LEN + 2] = {};
  char *end = scan_quoted_value(text.data(), &lines, value);
  // A null pointer means no value was found; the line count is passed on even then.
  if (end == nullptr) return Scanned{false, "", "", lines};
  return Scanned{true, std::string(reinterpret_cast<char *>(value + 1), value[0]), end, lines};
}

TEST(KeywordScan, QuotedValues) {
  // A value may have 254 characters; 255 are refused.
  const std::string v254(254, 'v'), v255(255, 'v');
  struct Case {
    std::string text;
    bool ok;
    std::string value, rest;
    // When the closing quote is the last character of the text, the rest is that quote and not an
    // empty string.
    int32_t lines;
  } cases[] = {
      {"TITLE = \"abc\" next", true, "abc", " next", 0},
      {"TITLE=\"\"", true, "", "\"", 0},
      {"TITLE=\"" + v254 + "\"\n", true, v254, "\n", 0},
      {"TITLE=\"" + v255 + "\"\n", false, "", "", 0},
      {"TITLE=\"abc\ndef\"", false, "", "", 0},
      {"TITLE \"abc\"", false, "", "", 0},
      {"TITLE # a comment = \"no\"\n= \"yes\"", true, "yes", "\"", 1},
  };
  for (const Case &c : cases) {
    const Scanned s = scan(c.text);
    EXPECT_EQ(s.ok, c.ok) << c.text;
    EXPECT_EQ(s.value, c.value) << c.text;
    EXPECT_EQ(s.rest, c.rest) << c.text;
    EXPECT_EQ(s.lines, c.lines) << c.text;
  }
}

TEST(KeywordScan, KeywordsMatchAsPrefixesWithRunsOfSpaces) {
  struct Case {
    const char *text, *keyword;
    // Two spaces in the keyword stand for one or more in the text. As prefixes match too, ICON
    // accepts ICONFILE, so the order in which keywords are tried matters.
    int match;
  } cases[] = {
      {"PAGE SIZE 1", "PAGE  SIZE", 1},
      {"PAGE     SIZE", "PAGE  SIZE", 1},
      {"PAGESIZE", "PAGE  SIZE", 0},
      {"DEFAULT", "DEF", 1},
      {"DE", "DEF", 0},
      {"ANY", "", 1},
      {"ICONFILE = \"x\"", "ICON", 1},
      {"icon", "ICON", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(match_config_keyword(c.text, c.keyword), c.match) << c.text << " / " << c.keyword;
}

TEST(KeywordScan, UpperCaseOutsideQuotes) {
  std::string text = "title = \"Mixed Case\"\tx";
  upcase_outside_quotes(text.data());
  // The tab outside the quotes becomes a space as well.
  EXPECT_EQ(text, "TITLE = \"Mixed Case\" X");
  std::string open = "a \"never closed b";
  upcase_outside_quotes(open.data());
  EXPECT_EQ(open, "A \"never closed b");
}

TEST(KeywordScan, BlanksCountLineEnds) {
  struct Case {
    std::string text, rest;
    // CR LF counts as one line end, and an opening quote is skipped like a blank.
    int32_t lines;
  } cases[] = {
      {"  \n\nKEY", "KEY", 2},     {"\r\nKEY", "KEY", 2},          {"# comment\r\nKEY", "KEY", 1},
      {"# only a comment", "", 0}, {" \"QUOTED\"", "QUOTED\"", 0},
  };
  for (const Case &c : cases) {
    std::string text = c.text;
    int32_t lines = 0;
    EXPECT_EQ(std::string(scan_config_blanks(text.data(), &lines)), c.rest) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
  }
  std::string line = "abc\r\ndef";
  // The scan stops at the LF, past the CR, so the line end is still there to be counted.
  EXPECT_EQ(std::string(skip_to_line_end(line.data())), "\ndef");
}

}  // namespace
