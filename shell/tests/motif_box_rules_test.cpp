// The rules of the boxes and the menu bar that need no display: how text
// wraps, how the progress bar steps and how mnemonics are stripped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/menu_bar_motif.h"
#include "shell/motif_box_impl.h"

namespace {

// Every character is 10 units wide.
int ten_per_char(void *, const char *, int length) { return 10 * length; }
void collect(void *context, const char *text, int length) {
  static_cast<std::vector<std::string> *>(context)->emplace_back(text, length);
}

std::vector<std::string> wrap(const char *text, int width) {
  std::vector<std::string> lines;
  const BoxWrapOps ops{ten_per_char, collect, &lines};
  box_wrap_text(text, width, &ops);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(BoxWrap, BreaksAtLineEndsAndTheLastBlankBeforeTheWidth) {
  EXPECT_EQ(wrap("one\ntwo", 1000), (Lines{"one", "two"}));
  EXPECT_EQ(wrap("one\rtwo", 1000), (Lines{"one", "two"}));
  // 60 units: six characters a line.
  EXPECT_EQ(wrap("ab cd ef gh", 60), (Lines{"ab cd", "ef gh"}));
  EXPECT_EQ(wrap("aaa bbbb cc", 60), (Lines{"aaa", "bbbb", "cc"}));
  // The search starts at the character after the one that overflowed: a
  // blank there ends the line with it, and is dropped.
  EXPECT_EQ(wrap("abcdef ghi", 60), (Lines{"abcdef", "ghi"}));
  EXPECT_EQ(wrap("aaa bbb ccc", 60), (Lines{"aaa bbb", "ccc"}));
  // A word longer than the width breaks after the character that overflowed.
  EXPECT_EQ(wrap("abcdefghij", 60), (Lines{"abcdefg", "hij"}));
  EXPECT_EQ(wrap("", 60), (Lines{""}));
}

TEST(ProgressSteps, MovesInStepsOfAtLeastFivePercent) {
  struct Case {
    int shown;
    int64_t done, total;
    int expected;
  };
  const Case cases[] = {
      {0, 1, 100, 1},
      {1, 3, 100, -1},
      {1, 6, 100, 6},
      {6, 10, 100, -1},
      {6, 11, 100, 11},
      {50, 40, 100, -1},
      {0, 5, 0, -1},
      {0, 5, -3, -1},
      {0, 150, 100, 100},
      {0, -5, 100, 0},
      {0, INT64_MAX / 2, INT64_MAX, 49},
      {0, int64_t{3} << 40, int64_t{4} << 40, 75},
  };
  for (const Case &c : cases)
    EXPECT_EQ(progress_next_percent(c.shown, c.done, c.total), c.expected)
        << c.shown << " " << c.done << "/" << c.total;
}

TEST(StripMnemonic, TildesMarkTheMnemonicAndTwoStandForOne) {
  struct Case {
    const char *label, *shown;
    int mnemonic;
  };
  const Case cases[] = {
      {"~File", "File", 'F'},    {"Save ~~ Copy", "Save ~ Copy", 0},
      {"~Fi~~le", "Fi~le", 'F'}, {"E~xit ~Now", "Exit Now", 'x'},
      {"Plain", "Plain", 0},     {"End~", "End", 0},
  };
  for (const Case &c : cases) {
    char out[64];
    int mnemonic = -1;
    strip_mnemonic(c.label, out, &mnemonic);
    EXPECT_STREQ(out, c.shown) << c.label;
    EXPECT_EQ(mnemonic, c.mnemonic) << c.label;
  }
}

}  // namespace
