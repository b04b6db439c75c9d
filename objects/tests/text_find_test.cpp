// Find and replace in a text box: option letters, directions, wrapping,
// whole words, the replace-all walk and its refusals.
#include "objects/text_find.h"

#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "objects/tests/text_fixture.h"
#include "objects/text_runs.h"

namespace {

// Drives text_find_replace with C strings and judges it by the return value, the selection and
// anchor, the stored characters and the pending error code. A test stores a text with set, places
// the caret, calls find and reads the result. The caret has to be placed anew before a search that
// must not depend on the last one, because a match moves the selection. SetUp clears the pending
// error and text_state_flags, which live outside the fixture.
class TextFindTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    pending_error.pending_code = 0;
    text_state_flags = 0;
  }
  // With the default count of 0 the call only searches; a positive count replaces up to that many
  // matches.
  int find(const char *search, const char *options, int32_t count = 0,
           const char *replacement = "") {
    LenString s[256], r[256], o[256];
    c_to_pstr(search, s);
    c_to_pstr(replacement, r);
    c_to_pstr(options, o);
    return text_find_replace(&text_, s, r, count, o);
  }
  void caret(int32_t at) { text_set_selection(&text_, at, at, nullptr); }
  std::pair<int32_t, int32_t> selection() const { return {text_.sel_start, text_.sel_end}; }
};

// Far more than the matches in these texts, so a walk ends by running out of matches or room.
constexpr int32_t ALL = 1073741823;

TEST_F(TextFindTest, OptionLettersPickDirectionEarlierLetterWins) {
  struct Case {
    const char *options;
    int32_t from;
    std::pair<int32_t, int32_t> found;
  };
  // "xbxbx": matches of "b" at 1 and 3; from the caret at 2.
  const Case cases[] = {{"", 2, {3, 4}},   {"b", 2, {3, 4}},  {"B", 2, {1, 2}}, {"f", 2, {1, 2}},
                        {"Bb", 2, {1, 2}}, {"bB", 2, {3, 4}}, {"F", 2, {3, 4}}, {"x?B", 2, {1, 2}}};
  // B and f go backward, b and F forward, and no letter means forward. "Bb" goes back but "bB"
  // forward, and "x?B" shows that unknown letters are passed over.
  for (const Case &c : cases) {
    set("xbxbx");
    caret(c.from);
    EXPECT_EQ(find("b", c.options), 1) << c.options;
    EXPECT_EQ(selection(), c.found) << c.options;
    EXPECT_EQ(text_.anchor, c.found.second) << c.options;
  }
}

TEST_F(TextFindTest, CaseAndNoMatch) {
  set("xaby");
  caret(0);
  EXPECT_EQ(find("AB", ""), 1);
  EXPECT_EQ(selection(), std::make_pair(1, 3));
  caret(0);
  EXPECT_EQ(find("AB", "C"), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_SCRIPT_NOT_FOUND);
  // A miss leaves the caret where it was.
  EXPECT_EQ(selection(), std::make_pair(0, 0));
}

TEST_F(TextFindTest, WrapAroundAndWholeWords) {
  set("ab cab ab");
  caret(8);
  EXPECT_EQ(find("ab", ""), 0);  // no room left, no wrap
  pending_error.pending_code = 0;
  EXPECT_EQ(find("ab", "A"), 1);
  EXPECT_EQ(selection(), std::make_pair(0, 2));
  caret(1);  // backward from 1 with n = 2 starts at length - 2
  EXPECT_EQ(find("ab", "AB"), 1);
  EXPECT_EQ(selection(), std::make_pair(7, 9));
  caret(1);
  // From 1 the next "ab" is at 4, inside "cab"; W passes over it and takes the one at 7.
  EXPECT_EQ(find("ab", "W"), 1);
  EXPECT_EQ(selection(), std::make_pair(7, 9));
  EXPECT_EQ(find("", ""), 1);  // an empty search succeeds at once
}

TEST_F(TextFindTest, ReplaceAllGoesOnAfterEachReplacement) {
  set("aaa");
  caret(0);
  // The search resumes behind the inserted characters: three matches give six letters. Resuming at
  // the start of an insertion would match its own output without end.
  EXPECT_EQ(find("a", "", ALL, "aa"), 1);
  EXPECT_EQ(real(), "aaaaaa");
  EXPECT_EQ(selection(), std::make_pair(6, 6));
  EXPECT_EQ(text_.anchor, 6);
}

TEST_F(TextFindTest, ReplaceCountsAndDirections) {
  struct Case {
    const char *options;
    int32_t from, count;
    const char *result;
    int32_t caret;
  };
  // The letter a stands at 0, 2 and 4. "AB" from 1 replaces 0, wraps to 4, then takes 2, so the
  // caret ends behind the last replacement, at 3.
  const Case cases[] = {
      {"", 0, 1, "Xbaba", 1},    {"", 0, 2, "XbXba", 3},     {"B", 5, 2, "abXbX", 3},
      {"A", 3, ALL, "XbXbX", 3}, {"AB", 1, ALL, "XbXbX", 3}, {"", 4, ALL, "ababX", 5},
  };
  for (const Case &c : cases) {
    set("ababa");
    caret(c.from);
    EXPECT_EQ(find("a", c.options, c.count, "X"), 1) << c.options << c.from;
    EXPECT_EQ(real(), c.result) << c.options << c.from;
    EXPECT_EQ(text_.sel_end, c.caret) << c.options << c.from;
  }
}

TEST_F(TextFindTest, ReplacementPastTheMaximumLengthStopsAndReports) {
  set("a a a a");
  text_.max_length = 9;
  caret(0);
  // Each replacement adds one character: 7 grows to 8 and 9, and the third would need 10. The call
  // still returns 1.
  EXPECT_EQ(find("a", "", ALL, "bb"), 1);
  EXPECT_EQ(real(), "bb bb a a");
  EXPECT_EQ(pending_error.pending_code, MSG_REPLACE_STOPPED);
  EXPECT_LE(text_.length, text_.max_length);
}

TEST_F(TextFindTest, RefusalsOfMaskedAndReadOnlyTexts) {
  set("abc");
  text_.flags |= TEXTF_LIVE_VALUES;
  EXPECT_EQ(find("a", "", 1, "x"), 0);
  EXPECT_EQ(pending_error.pending_code, MSG_REPLACE_READ_ONLY);
  caret(0);
  EXPECT_EQ(find("b", ""), 1);  // finding is allowed
  // Lifted so that the next refusal comes from the mask alone.
  text_.flags &= static_cast<uint16_t>(~TEXTF_LIVE_VALUES);
  pending_error.pending_code = 0;
  ASSERT_EQ(text_set_mask(&text_, '*'), 1);
  EXPECT_EQ(find("a", ""), 0);
  EXPECT_EQ(pending_error.pending_code, MSG_TEXT_MASKED);
  EXPECT_EQ(real(), "abc");
}

TEST_F(TextFindTest, StyledTextKeepsItsRunsAcrossReplacements) {
  set("aXbXc");
  text_set_selection(&text_, 2, 3, nullptr);
  ASSERT_EQ(apply_bold(true), 1);
  ASSERT_GE(text_.run_count, 2);
  caret(0);
  EXPECT_EQ(find("X", "", ALL, "--"), 1);
  EXPECT_EQ(real(), "a--b--c");
  // The bold "b" moved with its character.
  EXPECT_EQ(runs()[1], std::make_pair(3, 1));
}

// The result counts the characters left from the first difference on, and gives no ordering: "abc"
// against "abd" is 1.
TEST_F(TextFindTest, CompareIgnoresCase) {
  EXPECT_EQ(text_compare_nocase("aBc", "AbC", 3), 0);
  EXPECT_EQ(text_compare_nocase("abc", "abd", 3), 1);
  EXPECT_EQ(text_compare_nocase("xbc", "abc", 3), 3);
}

}  // namespace
