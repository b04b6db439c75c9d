/*
 * Checks the offset at which text_skip_blanks_comments leaves the cursor, and that it returns the
 * cursor's own address. Braces nest, so "{a{b}c}x" stops at 7, while an unclosed comment leaves
 * the cursor on its opening brace.
 */
#include "foundation/blank_skip.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BlankSkip, StopsOnTheFirstCharacterOutsideBlanksAndComments) {
  struct Case {
    const char *text;
    size_t stop;  // offset where the cursor stops
  } cases[] = {
      {"", 0},
      {"word", 0},
      {"  \t\r\n word", 6},
      {"  {note}  word", 10},
      {"{a{b}c}x", 7},
      {"{one} {two}\n+", 12},
      {"  {open without close", 2},
      {"{a} {open", 4},
      {"}x", 0},
  };
  for (const Case &c : cases) {
    const char *cursor = c.text;
    EXPECT_EQ(&cursor, text_skip_blanks_comments(&cursor));
    EXPECT_EQ(c.stop, static_cast<size_t>(cursor - c.text)) << '"' << c.text << '"';
  }
}

}  // namespace
