// Matching a record's text against a criterion pattern: "?" is any one
// character, "*" everything that follows (what the pattern has after it
// is not looked at), case is ignored.
#include <gtest/gtest.h>

#include "foundation/tests/pstr_util.h"
#include "sheet/db_query.h"

namespace {

TEST(DbPatternTest, WildcardsAndCase) {
  struct Case {
    const char *pattern;
    const char *text;
    int matches;
  };
  const Case cases[] = {
      {"a?c", "ABC", 1},
      {"a?c", "ABCD", 0},
      {"a?c", "ac", 0},
      {"a*", "a", 1},
      {"a*", "abc", 1},
      {"a*", "b", 0},
      {"*", "", 1},
      {"", "", 1},
      {"", "x", 0},
      {"abc", "ab", 0},
      {"a*z", "abc", 1},
      {"?", "", 0},
      {"Straße", "STRAßE", 1},
      {"x?", "x", 0},
  };
  for (const Case &c : cases) {
    LenString p[PSTR_MAX_LEN + 2], t[PSTR_MAX_LEN + 2];
    EXPECT_EQ(db_pattern_match(to_pstr(c.pattern, p), to_pstr(c.text, t)), c.matches)
        << c.pattern << " / " << c.text;
  }
}

}  // namespace
