// Line breaking on the fixed-metric device: every character 120 twips,
// the blank 60, lines 260 twips high (ascent 180).
#include <numeric>
#include <string>

#include "objects/tests/text_fixture.h"

// After the test framework: the X headers define None.
#include "graphics/port.h"
#include "graphics/screen_font.h"

namespace {

using TextLayout = TextTest;

// The pieces of view line `slot` as {count, width, first character}.
std::vector<std::tuple<int, int, int>> pieces(const TextEditState &t, int slot) {
  std::vector<std::tuple<int, int, int>> out;
  const ViewLine &v = t.view_lines[slot];
  for (int i = 0; i < v.piece_count; i++) {
    out.emplace_back(v.pieces[i].count, v.pieces[i].width, v.pieces[i].first_char);
  }
  return out;
}

// Sums the piece widths only; the line's x offset is not part of it.
int32_t line_width(const TextEditState &t, int slot) {
  const ViewLine &v = t.view_lines[slot];
  int32_t w = 0;
  for (int i = 0; i < v.piece_count; i++) w += v.pieces[i].width;
  return w;
}

TEST_F(TextLayout, AnEmptyTextHasOneLineAndACaretPlaceForEachAlignment) {
  set("");
  wrap_at(4000);
  EXPECT_EQ(text_.line_count, 1);
  EXPECT_EQ(text_.lines[0].height, 260);
  // Slot 0 is the empty line itself. Slot 1 closes the view and also starts at 0; its x is what
  // the cases below check.
  EXPECT_EQ(text_.view_last, 1);
  struct Case {
    uint8_t alignment;
    // Alignments 1 and 0 start at 40 + 100 = 140. Alignment 2 gives half of 4000, and alignment 3
    // gives 4000 - 140 - 1 = 3859.
    int32_t x;
  } cases[] = {{1, 140}, {2, 2000}, {3, 3859}, {0, 140}};
  for (const Case &c : cases) {
    text_.rulers[0] = Ruler{0, 40, 40, 100, 0, 1, c.alignment, nullptr};
    text_layout_all(&text_);
    EXPECT_EQ(text_.view_lines[1].start, 0);
    EXPECT_EQ(text_.view_lines[1].x, c.x) << int(c.alignment);
    EXPECT_EQ(text_.view_lines[1].baseline, 180);
  }
}

// Five letters end at 600, so the tab is 120 wide and reaches 720. Six end exactly at 720, and the
// tab then takes a full 720 instead of shrinking to nothing. With a tab width of zero or less it
// is laid out as one blank of 60.
TEST_F(TextLayout, TabsGoToTheNextStop) {
  struct Case {
    const char *text;
    int32_t tab_width;
    std::tuple<int, int, int> tab;
  } cases[] = {
      {"aaaaaa\tb", 720, {1, 720, '\t'}},  // at a stop: the next one
      {"aaaaa\tb", 720, {1, 120, '\t'}},
      {"aaaaaa\tb", 0, {1, 60, ' '}},  // a blank
      {"aaaaaa\tb", -720, {1, 60, ' '}},
  };
  for (const Case &c : cases) {
    set(c.text);
    // Has to come before wrap_at, which does the layout that reads it.
    text_.tab_width = c.tab_width;
    wrap_at(10000);
    // Letters, tab, letters: the tab must be a piece of its own for index 1 to name it.
    ASSERT_EQ(text_.view_lines[0].piece_count, 3) << c.text;
    EXPECT_EQ(pieces(text_, 0)[1], c.tab) << c.text << " " << c.tab_width;
  }
}

// Blanks at a break stay on the line they end, so "aaaa  bbbb" goes on at 6, not 4. At width 1000
// three words with their blanks take 900 and "dd" would end at 1140, so the second line starts at
// 9. A CR at the end opens an empty last line, hence the start at 3 for "aa\r".
TEST_F(TextLayout, LinesBreakAtBlanksAndInsideLongWords) {
  struct Case {
    const char *text;
    int32_t width;
    std::vector<int32_t> starts;
  } cases[] = {
      {"aaaaaaaaaa", 500, {0, 4, 8}},  // a word longer than the line
      {"aaa", 100, {0, 1, 2}},         // at least one character a line
      {"aaaa bbbb", 500, {0, 5}},     {"aaaa  bbbb", 500, {0, 6}},      {"aa bb\rcc", 5000, {0, 6}},
      {"aa\r", 5000, {0, 3}},         {"aa bb cc dd ee", 1000, {0, 9}},
  };
  for (const Case &c : cases) {
    set(c.text);
    wrap_at(c.width);
    EXPECT_EQ(line_starts(), c.starts) << c.text;
  }
}

TEST_F(TextLayout, BlanksAtTheBreakStayCutAtTheLimit) {
  set("aaaa  bbbb");
  wrap_at(500);
  using P = std::tuple<int, int, int>;
  // The word takes 480 of the 500 twips, so the two blanks, 120 wide by themselves, are cut to the
  // 20 left.
  EXPECT_EQ(pieces(text_, 0), (std::vector<P>{{4, 480, 'a'}, {2, 20, ' '}}));
  EXPECT_EQ(pieces(text_, 1), (std::vector<P>{{4, 480, 'b'}}));
}

TEST_F(TextLayout, JustifiedLinesFillTheWidthButTheLastAndHardEndedOnes) {
  set("aa bb cc dd ee");
  // Alignment 0 justifies.
  text_.rulers[0].alignment = 0;
  wrap_at(1000);
  ASSERT_EQ(text_.line_count, 2);
  using P = std::tuple<int, int, int>;
  // 160 twips over the two inner blanks; the trailing blank keeps its own.
  EXPECT_EQ(pieces(text_, 0), (std::vector<P>{{2, 240, 'a'},
                                              {1, 140, ' '},
                                              {2, 240, 'b'},
                                              {1, 140, ' '},
                                              {2, 240, 'c'},
                                              {1, 60, ' '}}));
  // "dd ee" at its natural width: 240 + 60 + 240.
  EXPECT_EQ(line_width(text_, 1), 540);  // the last line stays left
  EXPECT_EQ(text_.view_lines[1].x, 0);
  set("aa bb\rcc");
  text_.rulers[0].alignment = 0;
  text_.rulers[0].first_indent = 100;
  wrap_at(1000);
  text_.rulers[0].first_indent = 100;
  text_layout_all(&text_);
  // The line ends in a CR, so its blank is not stretched although the width leaves room.
  EXPECT_EQ(pieces(text_, 0)[1], (P{1, 60, ' '}));
  EXPECT_EQ(text_.view_lines[0].x, 100);
}

TEST_F(TextLayout, RightAlignmentIgnoresTrailingBlanks) {
  for (const char *s : {"ab", "ab   "}) {
    set(s);
    text_.rulers[0].alignment = 3;
    wrap_at(2000);
    // 2000 - 240 - 1 = 1759 for both texts; the three trailing blanks would otherwise move the
    // letters 180 twips left.
    EXPECT_EQ(text_.view_lines[0].x, 1759) << '"' << s << '"';
  }
  set("ab");
  text_.rulers[0].alignment = 2;
  wrap_at(2000);
  // Centred: half of the 2000 - 240 twips left over.
  EXPECT_EQ(text_.view_lines[0].x, 880);
}

TEST_F(TextLayout, AnAlignmentChangeDoesNotBreakLinesAgain) {
  std::string many;
  for (int i = 0; i < 40; i++) many += "word word word ";
  set(many);
  wrap_at(2000);
  ASSERT_GT(text_.line_count, 30);
  ASSERT_LT(text_.view_last, 30);  // line 30 is outside the view
  text_.lines[30].height = 12345;  // a mark a new break would wipe out
  int32_t left_x = text_.view_lines[0].x;
  ASSERT_EQ(textbox_set_wrap_mode(&text_, 2, count_redraw), 1);
  EXPECT_EQ(text_.lines[30].height, 12345);
  // Shows that the new alignment did reach the view, so the untouched mark is not just a call that
  // did nothing.
  EXPECT_GT(text_.view_lines[0].x, left_x);
  EXPECT_EQ(text_redraws, 1);
  // Sixty words of 540 twips come to 32400, and the next word would pass 32767, so the second line
  // starts at 60 * 5 = 300.
  ASSERT_EQ(textbox_set_wrap_mode(&text_, 4, nullptr), 1);  // no wrap: broken again
  // 64800 twips without a CR: the view's line breaks only at 32767.
  EXPECT_EQ(line_starts(), (std::vector<int32_t>{0, 300}));
  EXPECT_NE(text_.flags & TEXTF_NO_WRAP, 0);
}

TEST_F(TextLayout, NumberedLinesMakeRoomForFiveDigits) {
  set("a\rb");
  ASSERT_EQ(textbox_set_wrap_mode(&text_, 6, nullptr), 1);
  EXPECT_EQ(text_.left_margin, 5 * 120 + 60);
  EXPECT_NE(text_.flags2 & TEXTF2_NUMBERED, 0);
  // Leaving the numbered mode has to give the margin back as well as clear both flags, or the text
  // would stay shifted.
  ASSERT_EQ(textbox_set_wrap_mode(&text_, 7, nullptr), 1);
  EXPECT_EQ(text_.left_margin, 0);
  EXPECT_EQ(text_.flags2 & (TEXTF2_NUMBERED | TEXTF2_NUMBERED_MARGIN), 0);
}

TEST_F(TextLayout, BreaksAlikeAtEveryZoom) {
  std::string many;
  for (int i = 0; i < 12; i++) many += "alpha beta\tgamma delta ";
  // Each pass points the global current_port at a Port local to the loop body, so the saved
  // pointer is put back before that Port goes out of scope.
  Port *saved = current_port;
  std::vector<std::vector<int32_t>> layouts;
  for (int16_t zoom : {100, 200, 50}) {
    Port port{};
    port.zoom_percent = zoom;
    port.resolution_x = port.resolution_y = 96;
    port.metric_unit = METRIC_UNIT_PORT;
    current_port = &port;
    set(many);
    text_.tab_width = 720;
    wrap_at(3000);
    layouts.push_back(line_starts());
    // The layout must hand the port back in the unit it found it in.
    EXPECT_EQ(port.metric_unit, METRIC_UNIT_PORT);  // measuring mode left
    current_port = saved;
  }
  // Texts of a single line would agree at every zoom and prove nothing.
  EXPECT_GT(layouts[0].size(), 5u);
  EXPECT_EQ(layouts[0], layouts[1]);
  EXPECT_EQ(layouts[0], layouts[2]);
}

TEST_F(TextLayout, TheViewHoldsTheVisibleLinesWithTheirTops) {
  std::string many;
  for (int i = 0; i < 30; i++) many += "line\r";
  set(many);
  wrap_at(5000);
  // 200 pixels at 96 dpi are 3000 twips: eleven lines and a part.
  EXPECT_EQ(text_.top_line, 0);
  // Slot 11 is the partly visible line: its top is 11 * 260 = 2860, still inside 3000. view_last
  // is an inclusive index here.
  EXPECT_EQ(text_.view_last, 11);
  for (int s = 0; s <= text_.view_last; s++) {
    EXPECT_EQ(text_.view_lines[s].top, 260 * s);
    EXPECT_EQ(text_.view_lines[s].start, 5 * s);
  }
  text_build_view(&text_, 25, true);
  EXPECT_EQ(text_.top_line, 25);
  EXPECT_EQ(text_.view_lines[text_.view_last].start, text_.length);
}

}  // namespace

namespace {

TEST_F(TextLayout, APendingStyleChangesNoLineHeight) {
  text_host_set_style(&box_, 8, 0);
  std::string t = "j  kb|  | bf jg |df| fegd|c |ecfajebhi|ie j|gh|c|gjbbb |a|gci\tc|h |adabd |c c";
  for (char &c : t)
    if (c == '|') c = '\r';
  set(t);
  text_.rulers[0].left_indent = text_.rulers[0].right_indent = 0;
  textbox_set_wrap_mode(&text_, 5, nullptr);
  text_layout_all(&text_);
  int32_t height = text_.lines[2].height;
  // An empty selection inside a word: the style applied next covers no character.
  text_set_selection(&text_, 32, 32, nullptr);
  text_host_set_style(&box_, 12, 0);
  ASSERT_EQ(text_apply_style(&text_, TEXT_STYLE_SIZE, nullptr), 1);
  text_layout_all(&text_);
  // Size 12 waits at the caret only, so each line must keep the height measured before it was set.
  for (int i = 0; i < text_.line_count; i++) EXPECT_EQ(text_.lines[i].height, height) << i;
}

}  // namespace

namespace {

TEST_F(TextLayout, DeactivationSelectsTheWholeTextUnlessAskedNotTo) {
  struct Case {
    uint16_t flags;
    uint8_t flags2;
    uint16_t control_flags;
    bool selects_all;
  } cases[] = {
      {0, 0, 0, true},
      {TEXTF_ENTRY_LINE, 0, 0, false},
      {0, TEXTF2_NO_UNDO, 0, false},
      {0, 0, 0x40, false},
  };
  for (const Case &c : cases) {
    set("some text");
    text_.flags |= c.flags;
    text_.flags2 = c.flags2;
    box_.flags = c.control_flags;
    // 1 activates the box and 0 deactivates it.
    textbox_relayout(&text_, 1, nullptr);
    EXPECT_NE(text_.flags & TEXTF_ACTIVE, 0);
    // A bare caret, so that a selection of the whole text can only come from the deactivation.
    text_set_selection(&text_, 2, 2, nullptr);
    textbox_relayout(&text_, 0, nullptr);
    EXPECT_EQ(text_.flags & TEXTF_ACTIVE, 0);
    EXPECT_EQ(text_.sel_end == text_.length && text_.sel_start == 0, c.selects_all);
    // flags gets the case's bits ORed in and the box is reused, so they are taken out again; the
    // other two fields are assigned outright in each pass.
    text_.flags &= static_cast<uint16_t>(~c.flags);
  }
}

TEST_F(TextLayout, ARelayoutFollowsTheBoxWidth) {
  set("aaaa bbbb cccc");
  text_.rulers[0].left_indent = text_.rulers[0].right_indent = 0;
  // 100 pixels at 96 dpi: 1500 twips.
  box_.content_rect[3] = 99;
  textbox_relayout(&text_, 1, count_redraw);
  EXPECT_EQ(text_.layout_width, 1500);
  // Two words end at 1020 and a third would end at 1560, past 1500.
  EXPECT_EQ(line_starts(), (std::vector<int32_t>{0, 10}));
  EXPECT_EQ(text_redraws, 1);
  box_.content_rect[3] = 49;
  text_.left_margin = 0;
  textbox_relayout(&text_, 1, count_redraw);
  EXPECT_EQ(text_.layout_width, 750);
  // At 750 twips even two words are too wide, so each gets its own line.
  EXPECT_EQ(line_starts(), (std::vector<int32_t>{0, 5, 10}));
}

}  // namespace

namespace {

TEST_F(TextLayout, ABoxNarrowerThanItsIndentStillShowsEveryCharacter) {
  for (int32_t width : {0, 20, -300}) {
    set("ab  c\td");
    text_.tab_width = 720;
    wrap_at(width);
    // Set after wrap_at, which zeroes the indents, and so laid out a second time.
    text_.rulers[0].left_indent = 40;
    text_layout_all(&text_);
    int32_t covered = 0;
    for (int i = 0; i < text_.line_count; i++) {
      // Each line must take at least one character, even with no room at all, or breaking would
      // never get to the end. The entry after the last line holds the text length, so i + 1 is
      // valid for the last line too.
      ASSERT_LT(text_.lines[i].start, text_.lines[i + 1].start) << width;
      covered = text_.lines[i + 1].start;
    }
    EXPECT_EQ(covered, text_.length);
    for (int s = 0; s < text_.view_last; s++) {
      // With the limit left of the indent, the room left is below zero; that must not show up as a
      // negative piece width.
      for (const auto &[count, w, c] : pieces(text_, s)) EXPECT_GE(w, 0) << width;
    }
  }
}

}  // namespace
