// Caret movement and mouse selection on the fixed-metric device: every
// character 120 twips (8 pixels at 96 dpi), the blank 60, lines 260 twips.
#include "objects/text_caret.h"

#include <string>
#include <vector>

#include "objects/tests/text_fixture.h"

namespace {

// Drives caret keys and mouse gestures through a text box and checks the selection, the anchor and
// the scroll position that result. Each test lays out a string with show(), turns character
// indexes into window pixels with x_of() and y_of(), and sends presses, drags, releases or key
// codes. The anchor field holds the active end of the selection, the one that moves when it is
// extended, and several tests set it by hand before a call. The state lives in the fixture's
// text_, so steps within a test build on each other.
class TextCaret : public TextTest {
 protected:
  // The text laid out without wrapping, caret at the start.
  void show(const std::string &s) {
    set(s);
    // The flag and the width must be set before the layout, which reads them; otherwise long
    // strings could wrap and the line indexes in the tables would be wrong.
    text_.flags |= TEXTF_NO_WRAP;
    text_.layout_width = 32767;
    text_layout_all(&text_);
    text_set_selection(&text_, 0, 0, nullptr);
    text_.anchor = 0;
  }
  // Window pixels of character `c` of line `line`: its left or right
  // quarter.
  int32_t x_of(int line, int32_t c, bool right) const {
    int32_t from = text_.lines[line].start;
    // view_lines counts from the top line on screen, so the line asked for must be visible. With a
    // line x of 0, the right part of character 1 in "hello" is 120 + 90 = 210 twips, pixel 14.
    int32_t twips = text_.view_lines[line - text_.top_line].x;
    for (int32_t i = from; i < c; i++) twips += width(text_.text[i]);
    twips += width(text_.text[c]) * (right ? 3 : 1) / 4;
    return twips / 15;
  }
  // The middle of the line: the second visible line gives 260 + 130 = 390 twips, pixel 26.
  int32_t y_of(int line) const { return ((line - text_.top_line) * 260 + 130) / 15; }
  static int32_t width(char c) { return c == ' ' ? 60 : 120; }

  void click(int32_t c, bool right, int clicks) {
    // The line is found from the character, so callers need just an index, but the character's
    // line must already be in view.
    int line = text_line_at(&text_, c);
    textbox_mouse_press(&text_, y_of(line), x_of(line, c, right), clicks, nullptr);
    textbox_mouse_release(&text_, y_of(line), x_of(line, c, right), clicks, nullptr);
  }
  std::pair<int32_t, int32_t> sel() const { return {text_.sel_start, text_.sel_end}; }
};

constexpr bool LEFT = false, RIGHT = true;

TEST_F(TextCaret, PointsGiveTheCharacterUnderThemAndWhetherTheyLieInTheOneBefore) {
  // In twips the first line runs a 0 to 120, b to 240, the blank to 300, c to 420 and d to 540. So
  // x 90 is in the right half of a and gives position 1, while 2000 is past the end and gives 5,
  // before the CR.
  show("ab cd\rxy");
  struct Case {
    int32_t y, x;  // twips
    int32_t pos;
    int before;
  } cases[] = {
      {130, 30, 0, 0},   {130, 90, 1, 1},  {130, 250, 2, 0},  {130, 260, 2, 0}, {130, 285, 3, 0},
      {130, 2000, 5, 0}, {390, 130, 7, 0}, {390, 5000, 8, 1}, {-50, 500, 0, 0}, {2900, 100, 8, 1},
  };
  for (const Case &c : cases) {
    // Starts at a value outside the expected 0 and 1, so a call that leaves it unwritten fails.
    int before = -1;
    // The table is relative to the text; the top margin and the line's x turn it into the box's
    // own coordinates.
    int32_t y = c.y + text_.top_margin;
    EXPECT_EQ(textbox_pos_at_point(&text_, y, c.x + text_.view_lines[0].x, &before), c.pos)
        << c.y << "," << c.x;
    EXPECT_EQ(before, c.before) << c.y << "," << c.x;
  }
}

TEST_F(TextCaret, DoubleClickSelectsAWordByCharacterClass) {
  struct Case {
    const char *text;
    int32_t c;
    bool right;
    int32_t start, end;
  } cases[] = {
      {"don't stop", 1, LEFT, 0, 5},       // across an apostrophe between letters
      {"pi is 3.14 ok", 8, RIGHT, 6, 10},  // across a full stop
      {"a.b c", 0, LEFT, 0, 3},
      {"one, two", 1, RIGHT, 0, 3},  // a comma ends the word
      {"one, two", 6, LEFT, 5, 8},
      {"x   y", 2, LEFT, 1, 4},    // a run of blanks is a word of its own
      {"a+/*b", 2, LEFT, 1, 4},    // and so is a run of operators
      {"it's' x", 3, LEFT, 0, 4},  // an apostrophe before a blank ends it
  };
  for (const Case &c : cases) {
    show(c.text);
    click(c.c, c.right, CLICK_DOUBLE);
    EXPECT_EQ(sel(), std::make_pair(c.start, c.end)) << c.text << " at " << c.c;
    // The end of the word becomes the active end, whichever half of the character was pressed.
    EXPECT_EQ(text_.anchor, c.end) << c.text;
  }
}

TEST_F(TextCaret, DoubleClickOnABracketOrQuoteSelectsTheTextInside) {
  struct Case {
    const char *text;
    int32_t c;
    bool right;
    int32_t start, end;
  } cases[] = {
      {"f(a(b)c)d", 1, LEFT, 2, 7},   // opening: up to the balancing one
      {"f(a(b)c)d", 1, RIGHT, 2, 2},  // its right half: nothing
      {"f(a(b)c)d", 7, LEFT, 2, 7},   // closing: back to the balancing one
      {"f(a(b)c)d", 3, LEFT, 4, 5},
      {"x[a{b}]y", 1, LEFT, 2, 6},
      {"say \"hi there\" ok", 4, RIGHT, 5, 13},  // right half of a quote: forward
      {"say \"hi there\" ok", 13, LEFT, 5, 13},  // left half: back
      {"\"ab\"", 0, LEFT, 0, 0},                 // left half at the very start
      {"f(abc", 1, LEFT, 2, 5},                  // unbalanced: to the end
  };
  // The selection leaves out the brackets or quotes themselves. In the first case the brackets are
  // at 1, 3, 5 and 7, so the one at 1 pairs with 7 and not with 5, giving 2 to 7.
  for (const Case &c : cases) {
    show(c.text);
    click(c.c, c.right, CLICK_DOUBLE);
    EXPECT_EQ(sel(), std::make_pair(c.start, c.end)) << c.text << " at " << c.c << c.right;
  }
}

TEST_F(TextCaret, TripleClickSelectsTheLineAndAMaskedDoubleClickEverything) {
  show("ab\rcde\rf");
  // A line's selection takes in its CR, so the middle line is 3 to 7; the last line has none and
  // ends at the length, 8.
  for (auto [c, start, end] : {std::tuple{4, 3, 7}, {0, 0, 3}, {7, 7, 8}}) {
    click(c, LEFT, CLICK_TRIPLE);
    EXPECT_EQ(sel(), std::make_pair(start, end)) << c;
  }
  show("secret word");
  ASSERT_EQ(text_set_mask(&text_, '*'), 1);
  // The mask changes the characters shown, so the lines are laid out again before the click is
  // placed by their widths.
  text_layout_all(&text_);
  click(2, LEFT, CLICK_DOUBLE);
  // All 11 characters, though the real text has a blank at 6: word limits are not followed under a
  // mask.
  EXPECT_EQ(sel(), std::make_pair(0, 11));
}

TEST_F(TextCaret, ShiftClickExtendsFromTheFarEnd) {
  show("abcdefghij");
  struct Case {
    int32_t start, end, anchor, click;
    int32_t want_start, want_end;
  } cases[] = {
      {2, 2, 2, 7, 2, 7}, {2, 5, 5, 8, 2, 8}, {2, 5, 5, 1, 1, 2},
      {2, 5, 2, 1, 1, 5}, {2, 5, 2, 9, 5, 9},
  };
  for (const Case &c : cases) {
    text_set_selection(&text_, c.start, c.end, nullptr);
    // The anchor is the end that moves. With 2 to 5 and anchor 5, position 2 stays fixed, so a
    // click at 8 gives 2 to 8 and a click at 1 turns it over into 1 to 2. With anchor 2 it is 5
    // that stays, and a click at 9 gives 5 to 9.
    text_.anchor = c.anchor;
    click(c.click, LEFT, CLICK_SHIFT);
    EXPECT_EQ(sel(), std::make_pair(c.want_start, c.want_end)) << c.start << "-" << c.end;
    EXPECT_EQ(text_.anchor, c.click);
  }
}

TEST_F(TextCaret, KeysMoveByCharacterWordAndLine) {
  struct Case {
    const char *text;
    int32_t from;
    int code;
    int32_t to;
  } cases[] = {
      {"hello world", 1, CARET_WORD_RIGHT, 6},   // after the blank
      {"hello world", 7, CARET_WORD_RIGHT, 11},  // stops at the length
      {"hello world", 11, CARET_WORD_RIGHT, 11},
      {"hello world", 8, CARET_WORD_LEFT, 6},
      {"hello world", 6, CARET_WORD_LEFT, 0},
      {"hello", 0, CARET_LEFT, 0},
      {"hello", 5, CARET_RIGHT, 5},
      {"hello", 2, CARET_RIGHT, 3},
      {"ab\rcdef\rgh", 5, CARET_LINE_UP, 2},  // column 2 of a shorter line: before its CR
      {"ab\rcdef\rgh", 1, CARET_LINE_UP, 0},  // first line: the start
      {"ab\rcdef\rgh", 1, CARET_LINE_DOWN, 4},
      {"ab\rcdef\rgh", 6, CARET_LINE_DOWN, 10},  // past the last line's length
      {"ab\rcdef\rgh", 9, CARET_LINE_DOWN, 10},  // on the last line: the end
      {"ab\rcdef\rgh", 4, CARET_LINE_END, 7},    // before the CR
      {"ab\rcdef\rgh", 5, CARET_LINE_START, 3},
      {"ab\rcdef\rgh", 5, CARET_TEXT_START, 0},
      {"ab\rcdef\rgh", 5, CARET_TEXT_END, 10},
      {"ab\rcdef\rgh", 5, 11, 5},  // not a movement
  };
  // In the three-line text the lines start at 0, 3 and 8, the CRs are at 2 and 7, and the length
  // is 10. From 6, column 3, a step down finds a line of two characters and stops at 10.
  for (const Case &c : cases) {
    show(c.text);
    text_set_selection(&text_, c.from, c.from, nullptr);
    text_.anchor = c.from;
    textbox_move_caret(&text_, c.code, 0, nullptr);
    // Without CARET_EXTEND the selection collapses, so both ends and the anchor must be at the
    // target, even when the caret could not move.
    EXPECT_EQ(sel(), std::make_pair(c.to, c.to)) << c.text << " " << c.from << " code " << c.code;
    EXPECT_EQ(text_.anchor, c.to);
  }
}

TEST_F(TextCaret, ExtendingMovesTheActiveEndOnly) {
  show("hello big world");
  text_set_selection(&text_, 6, 9, nullptr);
  // With the active end at 9, on the blank after "big", a word to the right ends at 10 and the
  // start stays at 6.
  text_.anchor = 9;
  textbox_move_caret(&text_, CARET_WORD_RIGHT, CARET_EXTEND, nullptr);
  EXPECT_EQ(sel(), std::make_pair(6, 10));
  // Now the start is the active end, so the same selection grows to the left and 10 stays.
  text_.anchor = 6;
  textbox_move_caret(&text_, CARET_WORD_LEFT, CARET_EXTEND, nullptr);
  EXPECT_EQ(sel(), std::make_pair(0, 10));
  EXPECT_EQ(text_.anchor, 0);
  EXPECT_EQ(text_.goal_h, -1);
}

TEST_F(TextCaret, KeysScrollTheViewToFollowTheCaret) {
  std::string s;
  for (int i = 0; i < 40; i++) s += "line\r";
  show(s);
  // view_last is the entry after the last line shown, so with the top line at 0 it equals the
  // number of lines in view.
  int16_t visible = text_.view_last;
  ASSERT_GT(visible, 2);
  int32_t last_shown = text_.lines[visible - 1].start;
  text_set_selection(&text_, last_shown, last_shown, nullptr);
  text_.anchor = last_shown;
  textbox_move_caret(&text_, CARET_LINE_DOWN, 0, nullptr);
  // The caret went one line below the view, so the view follows by exactly one line and not by a
  // page.
  EXPECT_EQ(text_.top_line, 1);
  EXPECT_EQ(text_.sel_start, text_.lines[visible].start);
  textbox_move_caret(&text_, CARET_PAGE_DOWN, 0, nullptr);
  EXPECT_EQ(text_.top_line, visible);
  EXPECT_EQ(text_.sel_start, text_.lines[2 * visible - 1].start);
  // Page up goes to the first visible line, and from there a page back.
  textbox_move_caret(&text_, CARET_PAGE_UP, 0, nullptr);
  EXPECT_EQ(text_.top_line, visible);
  EXPECT_EQ(text_.sel_start, text_.lines[visible].start);
  textbox_move_caret(&text_, CARET_PAGE_UP, 0, nullptr);
  EXPECT_LT(text_.top_line, visible);
  EXPECT_EQ(text_.sel_start, text_.lines[text_.top_line].start);
  textbox_move_caret(&text_, CARET_TEXT_START, 0, nullptr);
  EXPECT_EQ(text_.top_line, 0);
}

TEST_F(TextCaret, DraggingSelectsAndScrollsOnlyWhenALineIsHidden) {
  struct Case {
    int lines;
    int16_t top_after;
  } cases[] = {{3, 0}, {40, 1}};
  for (const Case &c : cases) {
    std::string s;
    for (int i = 0; i < c.lines; i++) s += "abcd\r";
    s += "end";
    show(s);
    click(1, LEFT, 0);
    // A point below the view: the short text is all visible and stays, the long one scrolls by one
    // line for this one drag call.
    textbox_mouse_drag(&text_, 250, 20, 0, nullptr);
    EXPECT_EQ(text_.top_line, c.top_after) << c.lines;
    EXPECT_EQ(text_.sel_start, 1);
    // The selection reaches to the start of the entry after the last visible line, so that line is
    // selected whole.
    EXPECT_EQ(text_.sel_end, text_.view_lines[text_.view_last].start) << c.lines;
  }
  // The loop's last text is the long one, so one drag must not have run to its end.
  EXPECT_LT(text_.sel_end, text_.length);
}

TEST_F(TextCaret, DraggingPastTheSidesScrollsByAnEighthOfTheWidth) {
  show(std::string(100, 'x'));
  click(3, LEFT, 0);
  struct Case {
    int32_t x;  // window pixels
    int32_t h_scroll;
  } cases[] = {{500, 50}, {500, 100}, {-10, 50}, {200, 50}, {-10, 0}, {-10, 0}};
  // The cases share one gesture and depend on their order: each step adds or takes 50 pixels, a
  // point inside leaves the scroll alone, and at 0 it goes no further left.
  for (const Case &c : cases) {
    textbox_mouse_drag(&text_, y_of(0), c.x, 0, nullptr);
    EXPECT_EQ(text_.h_scroll, c.h_scroll) << c.x;
  }
  // Dragged back inside: the character under the point after the scroll.
  textbox_mouse_drag(&text_, y_of(0), 40, 0, nullptr);
  // With the scroll back at 0, pixel 40 is 600 twips, five characters of 120, so the drag ends at
  // 5.
  EXPECT_EQ(sel(), std::make_pair(3, 5));
}

TEST_F(TextCaret, DraggingAboveTheTextScrollsBackALine) {
  std::string s;
  for (int i = 0; i < 40; i++) s += "abcd\r";
  show(s);
  text_build_view(&text_, 5, false);
  click(text_.lines[6].start + 1, LEFT, 0);
  textbox_mouse_drag(&text_, -5, 20, 0, nullptr);
  EXPECT_EQ(text_.top_line, 4);
  // Above the text the x does not count: pixel 20 would fall in the third character, yet the
  // selection begins at the line's start.
  EXPECT_EQ(sel(), std::make_pair(text_.lines[4].start, text_.lines[6].start + 1));
}

TEST_F(TextCaret, DraggingAfterADoubleClickExtendsByWordsAndAfterATripleByLines) {
  show("one two three\rfour five");
  click(5, LEFT, CLICK_DOUBLE);
  ASSERT_EQ(sel(), std::make_pair(4, 7));
  // The drag itself passes 0 clicks; the unit comes from the press before it. The word first
  // selected stays in the selection on either side: 4 to 13 forward, 0 to 7 back.
  textbox_mouse_drag(&text_, y_of(0), x_of(0, 10, LEFT), 0, nullptr);
  EXPECT_EQ(sel(), std::make_pair(4, 13));
  textbox_mouse_drag(&text_, y_of(0), x_of(0, 1, LEFT), 0, nullptr);
  EXPECT_EQ(sel(), std::make_pair(0, 7));
  click(2, LEFT, CLICK_TRIPLE);
  textbox_mouse_drag(&text_, y_of(1), x_of(1, 16, LEFT), 0, nullptr);
  EXPECT_EQ(sel(), std::make_pair(0, 23));
}

TEST_F(TextCaret, RandomKeysAndClicksKeepTheSelectionAndViewInRange) {
  const char alphabet[] = "ab .'(\")\r\r+";
  // A fixed seed repeats the same sequence on every run, so a failure can be reproduced. The shift
  // drops the low bits, which repeat quickly in this kind of generator.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 20; round++) {
    std::string s;
    // The length may be 0, so empty texts are tried too; the - 1 leaves out the terminating zero
    // of the alphabet.
    for (uint32_t n = next(300); n > 0; n--) s += alphabet[next(sizeof alphabet - 1)];
    show(s);
    if (round % 2) wrap_at(1500);
    for (int step = 0; step < 200; step++) {
      if (next(3) == 0) {
        static const int kClicks[] = {0, CLICK_DOUBLE, CLICK_TRIPLE, CLICK_SHIFT};
        // Cast before subtracting, as the unsigned result would wrap. The ranges, -20 to 219 and
        // -30 to 429, include points outside the text.
        int32_t y = static_cast<int32_t>(next(240)) - 20, x = static_cast<int32_t>(next(460)) - 30;
        int clicks = kClicks[next(4)];
        textbox_mouse_press(&text_, y, x, clicks, nullptr);
        textbox_mouse_drag(&text_, y + static_cast<int32_t>(next(80)) - 40, x, clicks, nullptr);
        textbox_mouse_release(&text_, y, x + 3, clicks, nullptr);
      } else {
        // Codes 0 to 14 include 11, which is no movement and must leave a valid state too.
        textbox_move_caret(&text_, static_cast<int>(next(15)), static_cast<int>(next(4)), nullptr);
      }
      ASSERT_LE(0, text_.sel_start);
      ASSERT_LE(text_.sel_start, text_.sel_end);
      ASSERT_LE(text_.sel_end, text_.length);
      ASSERT_TRUE(text_.anchor == text_.sel_start || text_.anchor == text_.sel_end)
          << text_.anchor << " " << text_.sel_start << "-" << text_.sel_end;
      // With a line count of 0 the bound becomes 1, so a top line of 0 still passes.
      ASSERT_LT(text_.top_line, std::max<int16_t>(text_.line_count, 1));
    }
  }
}

}  // namespace
