/*
 * Checks which characters end a name; NUL gets its own line because the loops' strings stop before
 * it.
 */
#include "foundation/name_boundary.h"

#include <gtest/gtest.h>

namespace {

TEST(NameBoundary, BlanksParenthesesAndPunctuationEndNames) {
  for (char c : std::string("\t\n\r ()=!',.:;?`")) EXPECT_EQ(is_name_boundary(c), 1) << c;
  EXPECT_EQ(is_name_boundary(0), 1);
  for (char c : std::string("_\"aZ09+-*/&$#")) EXPECT_EQ(is_name_boundary(c), 0) << c;
}

}  // namespace
