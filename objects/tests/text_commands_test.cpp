// The text command (colour, font, size, style letters, alignment) and the
// text box commands 20 to 29, run from argument streams as compiled
// statements give them.
#include "objects/text_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/screen_font.h"
#include "objects/tests/text_fixture.h"
#include "objects/text_undo.h"
#include "objects/textbox_draw.h"
#include "shell/message_box.h"
#include "shell/tests/command_block.h"
#include "shell/window_registry.h"

namespace {

// Feeds hand-built argument streams to the two command interpreters of a text box and checks the
// runs, styles, rulers, text and undo record they leave. A Command collects bytes, numbers and
// strings; text_command() runs it as a text command on the selection and box_command() as a text
// box command that also reports whether to redraw. A return of 1 means accepted and 0 refused, and
// a refusal must leave the text as it was. The last fixture holds a text close to the line limit,
// where a small change of width decides between the two.
struct Command : CommandBlock<Command> {};

class TextCommandsTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // The pending error is global, so one left by an earlier test would otherwise be read as this
    // test's result.
    pending_error.pending_code = 0;
  }

  int text_command(const Command &c) {
    const uint8_t *cursor = c.bytes.data();
    return exec_text_command(&text_, &cursor, nullptr);
  }
  // Runs a text box command; changed_ tells whether the caller would
  // redraw.
  int box_command(const Command &c) {
    const uint8_t *cursor = c.bytes.data();
    // Starts at 1, so a 0 afterwards shows that the command itself found nothing to redraw.
    changed_ = 1;
    return textbox_command(&text_, &cursor, &changed_);
  }
  void select(int32_t a, int32_t b) { text_set_selection(&text_, a, b, nullptr); }
  uint8_t bits_at(int32_t pos) const {
    // A position leads to the run that holds it, the run to an index in the style table, and the
    // style to its bits; several runs can share one style.
    return text_.styles[text_.runs[text_run_holding(&text_, pos)].style].style_bits;
  }
  int16_t size_at(int32_t pos) const {
    return text_.styles[text_.runs[text_run_holding(&text_, pos)].style].size;
  }

  int16_t changed_ = 1;
};

// Opcode 3 changes the style, and its second byte picks the part: 0 colour, 1 font, 2 size, 3
// style letters.
Command letters(const char *s) { return Command{}.byte(3).byte(3).text(s); }
Command size(double points) { return Command{}.byte(3).byte(2).number(points); }

using Runs = std::vector<std::pair<int32_t, int>>;

TEST_F(TextCommandsTest, BoldOnOneCharacterSplitsTheRunAndPlainMergesItBack) {
  set("abc");
  select(1, 2);
  ASSERT_EQ(text_command(letters("B")), 1);
  // Each pair is a run's start and its style index. The runs at 0 and 2 share style 0, so three
  // runs need just two styles.
  EXPECT_EQ(runs(), (Runs{{0, 0}, {1, 1}, {2, 0}}));
  EXPECT_EQ(text_.style_count, 2);
  EXPECT_EQ(text_.styles[1].style_bits, 1);
  ASSERT_EQ(text_command(letters("b")), 1);
  EXPECT_EQ(runs(), (Runs{{0, 0}}));
  // Once no run uses the bold style, it leaves the table as well.
  EXPECT_EQ(text_.style_count, 1);
}

TEST_F(TextCommandsTest, LettersSetAndClearTheirBitsAndKeepTheOthersOfEachRun) {
  set("abcd");
  select(0, 2);
  ASSERT_EQ(text_command(letters("IU")), 1);
  select(0, 4);
  // A capital sets its bit and a small letter clears it. The first two characters go from 2 | 4 to
  // 1 | 4, the others from 0 to 1.
  ASSERT_EQ(text_command(letters("Bi")), 1);
  EXPECT_EQ(bits_at(0), 1 | 4);  // italic cleared, underline kept
  EXPECT_EQ(bits_at(3), 1);
  ASSERT_EQ(text_command(letters("<")), 1);
  // 128 and 64 exclude each other: ">" replaces what "<" set, and "=" clears both without touching
  // bold or underline.
  EXPECT_EQ(bits_at(0), 1 | 4 | 128);
  ASSERT_EQ(text_command(letters(">")), 1);
  EXPECT_EQ(bits_at(0), 1 | 4 | 64);
  ASSERT_EQ(text_command(letters("=")), 1);
  EXPECT_EQ(bits_at(0), 1 | 4);
}

TEST_F(TextCommandsTest, SizesFromOneTo1638AreTaken) {
  set("abc");
  const struct {
    double points;
    int result;
    int16_t size;
  } cases[] = {{0, 0, 10}, {1639, 0, 10}, {-5, 0, 10}, {1638, 1, 1638}, {1, 1, 1}};
  for (const auto &c : cases) {
    select(0, 3);
    // Back to 10 before each case, so a refused size is seen as 10 and not as what the last case
    // left.
    text_command(size(10));
    EXPECT_EQ(text_command(size(c.points)), c.result) << c.points;
    EXPECT_EQ(size_at(1), c.size) << c.points;
  }
}

TEST_F(TextCommandsTest, ASizeAtAnInsertionPointWaitsForTyping) {
  set("hello");
  select(2, 2);
  ASSERT_EQ(text_command(size(20)), 1);
  // Nothing is selected, so no existing character may change; the size is held as a pending style
  // instead.
  for (int32_t pos = 0; pos < 5; pos++) EXPECT_EQ(size_at(pos), 10) << pos;
  EXPECT_TRUE(text_.flags & TEXTF_PENDING_STYLE);
  ASSERT_EQ(text_insert(&text_, "x", 1, 0, nullptr), 1);
  EXPECT_EQ(shown(), "hexllo");
  EXPECT_EQ(size_at(2), 20);
  // Only the typed character takes the waiting size; the one after it keeps 10.
  EXPECT_EQ(size_at(3), 10);

  select(4, 4);
  ASSERT_EQ(text_command(size(30)), 1);
  select(1, 1);  // moving the caret drops the waiting style
  for (int32_t pos = 0; pos < 6; pos++) EXPECT_NE(size_at(pos), 30) << pos;
  // Sizes 10 and 20 remain in the table; the dropped 30 must not leave an entry behind.
  EXPECT_EQ(text_.style_count, 2);
}

TEST_F(TextCommandsTest, ColourAndFontBecomeTheCurrentStyleAndApply) {
  set("abc");
  select(0, 1);
  // The low byte is red: 0x0380FF gives 0xFF, 0x80 and 0x03 in that order.
  ASSERT_EQ(text_command(Command{}.byte(3).byte(0).number(0x0380FF)), 1);
  const TextStyle &red = text_.styles[text_.runs[0].style];
  EXPECT_EQ(red.color[0], 0xFF);
  EXPECT_EQ(red.color[1], 0x80);
  EXPECT_EQ(red.color[2], 0x03);
  EXPECT_EQ(red.color[3], 1);
  select(1, 3);
  ASSERT_EQ(text_command(Command{}.byte(3).byte(1).text("Courier")), 1);
  const TextStyle &courier = text_.styles[text_.runs[text_run_holding(&text_, 2)].style];
  ASSERT_NE(courier.font_name, nullptr);
  EXPECT_EQ(
      std::string(reinterpret_cast<const char *>(courier.font_name + 1), courier.font_name[0]),
      "Courier");
  EXPECT_EQ(text_command(Command{}.byte(3).byte(9).number(1)), 0);  // no such sub-code
  EXPECT_EQ(text_command(Command{}.byte(7)), 0);                    // no such opcode
}

TEST_F(TextCommandsTest, AlignmentNeedsWrappedText) {
  set("abc");
  text_.flags |= TEXTF_NO_WRAP;
  EXPECT_EQ(text_command(Command{}.byte(4).byte(2)), 0);
  text_.flags &= static_cast<uint16_t>(~TEXTF_NO_WRAP);
  // Refused for its value this time, as wrapping is on again.
  EXPECT_EQ(text_command(Command{}.byte(4).byte(4)), 0);
  EXPECT_EQ(text_command(Command{}.byte(4).byte(2)), 1);
  EXPECT_EQ(text_.rulers[0].alignment, 2);
}

TEST_F(TextCommandsTest, ApplyingAStyleWithARedrawRepaintsOnlyWhatItMust) {
  set("one\rtwo\rthree");
  select(4, 7);
  text_redraws = 0;
  // Sets the current style to size 10 and bold. The mask passed to text_apply_style then picks
  // which part reaches the selection.
  text_host_set_style(&box_, 10, 1);
  ASSERT_EQ(text_apply_style(&text_, TEXT_STYLE_BITS, count_redraw), 1);
  EXPECT_GT(text_redraws, 0);
  EXPECT_FALSE(text_.flags & TEXTF_STALE);
  text_redraws = 0;
  select(5, 5);  // an insertion point inside the text shows nothing yet
  ASSERT_EQ(text_apply_style(&text_, TEXT_STYLE_SIZE, count_redraw), 1);
  EXPECT_EQ(text_redraws, 0);
  select(0, 3);
  // Without a redraw hook nothing can be painted now, so the stale flag must record that the
  // layout is out of date.
  ASSERT_EQ(text_apply_style(&text_, TEXT_STYLE_BITS, nullptr), 1);  // no hook: stale
  EXPECT_TRUE(text_.flags & TEXTF_STALE);
}

// The update rectangles the paint operations were asked for.
std::vector<std::vector<int32_t>> painted;
// Draws nothing. It copies the rectangle out of the shared drawing state, because a kept pointer
// would show just whatever is there later.
int record_paint(ControlDrawFn, ControlRecord *) {
  const int32_t *u = textbox_draw_state.update;
  painted.push_back({u[0], u[1], u[2], u[3]});
  return 0;
}

TEST_F(TextCommandsTest, ASmallerSizeClearsTheBandTheTextNoLongerCovers) {
  set("one\rtwo\rthree");
  text_layout_all(&text_);
  // The entry after the last line has the text's bottom as its top: three lines of 260 twips.
  ASSERT_EQ(text_.view_lines[text_.view_last].top, 3 * 260);
  select(0, text_.length);
  painted.clear();
  text_host_set_style(&box_, 5, 0);
  ASSERT_EQ(text_apply_style(&text_, TEXT_STYLE_SIZE, record_paint), 1);
  ASSERT_EQ(text_.view_lines[text_.view_last].top, 3 * 130);
  // 390 and 780 twips are 26 and 52 pixels: the band between is painted.
  bool band = false;
  // One rectangle alone must cover the whole band: from row 26 or higher, down to row 51 at least,
  // across columns 0 to 399. Several partial ones do not count.
  for (const auto &r : painted) band |= r[0] <= 26 && r[2] >= 51 && r[1] <= 0 && r[3] >= 399;
  EXPECT_TRUE(band);
}

TEST_F(TextCommandsTest, MarginsAndIndentsAreCutTo16383) {
  set("abc");
  struct Case {
    int k;
    double v;
    int32_t expected;
  };
  // Only the first-line indent, number 4, keeps a negative value; for the bottom margin and the
  // left indent it becomes 0.
  const Case cases[] = {{1, -5, 0},    {4, -5, -5}, {0, 20000, 16383}, {4, 20000, 16383},
                        {2, 300, 300}, {3, 40, 40}, {5, -1, 0},        {6, 70, 70}};
  for (const Case &c : cases) {
    ASSERT_EQ(box_command(Command{}.byte(23).byte(uint8_t(c.k)).number(c.v)), 1) << c.k;
    const Ruler &ruler = text_.rulers[0];
    // Listed in the order of the command's own numbers, so k indexes the field it should have
    // changed.
    int32_t fields[] = {text_.top_margin,   text_.bottom_margin, text_.left_margin,
                        text_.right_margin, ruler.first_indent,  ruler.left_indent,
                        ruler.right_indent};
    EXPECT_EQ(fields[c.k], c.expected) << c.k << " " << c.v;
  }
  // The loop above left the text stale; clearing the flag lets the last check show that the change
  // to 50 set it.
  text_.flags &= static_cast<uint16_t>(~TEXTF_STALE);
  ASSERT_EQ(box_command(Command{}.byte(23).byte(3).number(40)), 1);
  // The loop already set the right margin to 40.
  EXPECT_EQ(changed_, 0);  // the same value: nothing to redraw
  ASSERT_EQ(box_command(Command{}.byte(23).byte(3).number(50)), 1);
  EXPECT_EQ(changed_, 1);
  EXPECT_TRUE(text_.flags & TEXTF_STALE);
}

TEST_F(TextCommandsTest, SpacingModes) {
  set("abc");
  const struct {
    int k;
    double v;
    uint8_t mode;
    int32_t value;
  } cases[] = {{1, 0, 2, 0}, {2, 0, 3, 0}, {3, 40, 5, 40}, {4, 300, 4, 300}, {0, 0, 1, 300}};
  // The order matters: kind 0 sets the mode alone, so its expected 300 is what kind 4 stored just
  // before.
  for (const auto &c : cases) {
    Command command = Command{}.byte(24).byte(uint8_t(c.k));
    // Just kinds 3 and 4 read a number from the stream; the others end after the kind byte.
    if (c.k >= 3) command.number(c.v);
    ASSERT_EQ(box_command(command), 1) << c.k;
    EXPECT_EQ(text_.rulers[0].spacing_mode, c.mode) << c.k;
    EXPECT_EQ(text_.rulers[0].spacing_value, c.value) << c.k;
  }
  EXPECT_EQ(box_command(Command{}.byte(24).byte(5)), 0);
}

TEST_F(TextCommandsTest, TabWidthTakesTheLow16BitsAndNeverGoesNegative) {
  set("a\tb");
  const struct {
    Command command;
    int32_t width;
  } cases[] = {
      {Command{}.byte(29).byte(1).number(720), 720},
      {Command{}.byte(29).byte(1).number(-100), 0},
      {Command{}.byte(29).byte(0).byte(7).number(1440), 1440},
      {Command{}.byte(29).byte(1).number(0x10000 + 5), 5},
      {Command{}.byte(29).byte(1).number(0x8000), 0},  // -32768 as 16 bits
      {Command{}.byte(29).byte(2), 0},
  };
  for (const auto &c : cases) {
    // A value that no case expects, so a command that writes nothing is noticed.
    text_.tab_width = 99;
    ASSERT_EQ(box_command(c.command), 1);
    EXPECT_EQ(text_.tab_width, c.width);
  }
  EXPECT_EQ(box_command(Command{}.byte(29).byte(3)), 0);
}

TEST_F(TextCommandsTest, MaximumLengthCutsALongerTextAtOnceAndUndoPutsItBack) {
  // A window that keeps undo, its port current.
  WindowRecord window{};
  // The undo record is kept by the window that owns the current port, so the port needs its owner
  // and must be current before the command runs.
  window.port.owner = &window;
  window.port.metric_unit = METRIC_UNIT_TWIPS;
  Port *saved_port = current_port;
  current_port = &window.port;
  const std::string text = std::string(9, 'x') + std::string(21, 'y');
  set(text);
  select(5, 25);
  // Of nine x and 21 y the first ten characters stay. The selection's start at 5 is still inside,
  // and its end is pulled from 25 to 10.
  ASSERT_EQ(box_command(Command{}.byte(28).byte(2).number(10)), 1);
  EXPECT_EQ(text_.max_length, 10);
  EXPECT_EQ(shown(), "xxxxxxxxxy");
  EXPECT_EQ(text_.sel_start, 5);
  EXPECT_EQ(text_.sel_end, 10);
  EXPECT_EQ(changed_, 1);
  auto *record = static_cast<TextUndoRecord *>(window.controls.undo_record);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->label, MSG_UNDO_TEXT_LIMIT_CUT);
  ASSERT_EQ(text_undo_perform(&box_, record), 1);
  EXPECT_EQ(shown(), text);
  text_free_undo(nullptr, &text_.undo);
  // The window is a local variable, so the global port must stop pointing into it before the test
  // returns.
  current_port = saved_port;
}

TEST_F(TextCommandsTest, MaximumLengthsAndTheRefusalWhileLiveValuesShow) {
  set(std::string(10, 'x'));
  const struct {
    double n;
    int16_t limit;
  } limits[] = {{40000, 0}, {-3, 0}, {32767, 32767}, {20, 20}, {10, 10}};
  // Numbers outside the 16-bit range or below zero store 0, which cuts nothing. A limit equal to
  // the length, 10, cuts nothing either.
  for (const auto &c : limits) {
    ASSERT_EQ(box_command(Command{}.byte(28).byte(2).number(c.n)), 1) << c.n;
    EXPECT_EQ(text_.max_length, c.limit) << c.n;
    EXPECT_EQ(text_.length, 10) << c.n;
  }
  text_.flags |= TEXTF_LIVE_VALUES;
  // A limit of 5 would cut the text, so it is refused while live values show, and the limit of 10
  // stays in force.
  EXPECT_EQ(box_command(Command{}.byte(28).byte(2).number(5)), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_TEXT_LIMIT_LIVE);
  EXPECT_EQ(text_.length, 10);
  EXPECT_EQ(text_.max_length, 10);
  EXPECT_EQ(changed_, 0);
}

TEST_F(TextCommandsTest, MaskAndTheKeptFlag) {
  set("secret");
  ASSERT_EQ(box_command(Command{}.byte(28).byte(1).number('*')), 1);
  EXPECT_EQ(shown(), "******");
  // The mask changes just what is shown; the real characters are kept beside it and come back when
  // the mask is 0.
  EXPECT_EQ(real(), "secret");
  ASSERT_EQ(box_command(Command{}.byte(28).byte(1).number(0)), 1);
  EXPECT_EQ(shown(), "secret");
  // Sub-code 0 takes one more byte: 3 sets the bit and 2 clears it.
  ASSERT_EQ(box_command(Command{}.byte(28).byte(0).byte(3)), 1);
  EXPECT_TRUE(text_.flags2 & 0x02);
  ASSERT_EQ(box_command(Command{}.byte(28).byte(0).byte(2)), 1);
  EXPECT_FALSE(text_.flags2 & 0x02);
  EXPECT_EQ(box_command(Command{}.byte(28).byte(0).byte(0)), 1);  // not shown: done
  EXPECT_EQ(box_command(Command{}.byte(28).byte(3)), 0);
}

TEST_F(TextCommandsTest, ScrollBarCommands) {
  set("abc");
  // Removing one that is not there.
  EXPECT_EQ(box_command(Command{}.byte(21).byte(1)), 1);
  // Counts as done, but there is nothing to redraw.
  EXPECT_EQ(changed_, 0);
  // Attaching gives the box a vertical bar that steps by lines.
  EXPECT_EQ(box_command(Command{}.byte(21).byte(0)), 1);
  ASSERT_NE(text_.scroll_bar, nullptr);
  EXPECT_EQ(text_.scroll_bar->type, CONTROL_SCROLL_BAR);
  EXPECT_EQ(text_.scroll_bar->reals[3], 1.0);
  EXPECT_TRUE(text_.flags & TEXTF_SCROLLBAR);
  EXPECT_EQ(changed_, 1);  // the width for text changed
  EXPECT_EQ(box_command(Command{}.byte(21).byte(1)), 1);
  EXPECT_EQ(text_.scroll_bar, nullptr);
  EXPECT_FALSE(text_.flags & TEXTF_SCROLLBAR);
  EXPECT_EQ(text_.scrollbar_width, 0);
}

TEST_F(TextCommandsTest, SetTextIsRefusedWhileReadOnly) {
  set("old");
  const struct {
    uint16_t flags;
    int16_t link_mode;
  } read_only[] = {{TEXTF_LIVE_VALUES, 0}, {0, 1}};
  for (const auto &c : read_only) {
    pending_error.pending_code = 0;
    text_.flags |= c.flags;
    text_host_set_link_mode(&box_, c.link_mode);
    EXPECT_EQ(box_command(Command{}.byte(20).text("new")), 0);
    EXPECT_EQ(pending_error.pending_code, ERR_TEXT_READ_ONLY);
    EXPECT_EQ(changed_, 0);
    EXPECT_EQ(shown(), "old");
    text_.flags &= static_cast<uint16_t>(~c.flags);
  }
  // The loop clears its flag after each case but leaves the last link mode at 1, so it is reset
  // here.
  text_host_set_link_mode(&box_, 0);
  ASSERT_EQ(box_command(Command{}.byte(20).text("new")), 1);
  EXPECT_EQ(shown(), "new");
  EXPECT_EQ(changed_, 1);
  // The list form sets the text even while read-only.
  text_.flags |= TEXTF_LIVE_VALUES;
  ASSERT_EQ(box_command(Command{}.byte(22).byte(4).texts({"one", "two"})), 1);
  // Form 4 ends each string with a CR and form 3 with a blank, the last string included.
  EXPECT_EQ(real(), "one\rtwo\r");
  text_.flags &= static_cast<uint16_t>(~TEXTF_LIVE_VALUES);
  ASSERT_EQ(box_command(Command{}.byte(22).byte(3).texts({"one", "two"})), 1);
  EXPECT_EQ(real(), "one two ");
}

TEST_F(TextCommandsTest, AWholeTextIsCutAtTheLineLimitAndTheCutReported) {
  // 260 texts of 128 one-letter lines: 33280 lines.
  std::string lines;
  for (int i = 0; i < 127; i++) lines += "a\r";
  lines += "a";
  Command fill = Command{}.byte(22).byte(4);
  // An index and not a pointer, because the bytes may move as the stream grows. The first string's
  // mark stands here and is updated for each string added.
  size_t count_at = fill.bytes.size();
  for (int i = 0; i < 260; i++) {
    uint8_t mark = 0;
    if (i == 0) {
      arg_encode_list_first(&mark);
    } else {
      arg_encode_list_more(&fill.bytes[count_at], &mark);
    }
    fill.bytes.push_back(mark);
    fill.text(lines.c_str());
  }
  // A zero byte closes the list.
  fill.bytes.push_back(0);
  text_.flags |= TEXTF_NO_WRAP;
  int16_t boxes = box_count;
  // Accepted even though the text is cut: the notice is the only report of it, unlike the refusals
  // in the limit tests below.
  ASSERT_EQ(box_command(fill), 1);
  EXPECT_EQ(box_count, boxes + 1);  // notice 430
  EXPECT_EQ(text_.line_count, TEXT_LINE_LIMIT);
  // Each kept line is one letter and its CR, so the length is twice the line limit.
  EXPECT_EQ(text_.length, 2 * TEXT_LINE_LIMIT);
}

TEST_F(TextCommandsTest, SelectionCommands) {
  set("one\rtwo\rthree");
  // The ends may come in either order. They are sorted for the selection, but the second number,
  // 2, becomes the active end.
  ASSERT_EQ(box_command(Command{}.byte(22).byte(0).number(6).number(2)), 1);
  EXPECT_EQ(text_.sel_start, 2);
  EXPECT_EQ(text_.sel_end, 6);
  EXPECT_EQ(text_.anchor, 2);
  // Both numbers are cut to the text, 0 to 13, and the anchor is cut with them.
  ASSERT_EQ(box_command(Command{}.byte(22).byte(0).number(-4).number(99)), 1);
  EXPECT_EQ(text_.sel_start, 0);
  EXPECT_EQ(text_.sel_end, 13);
  EXPECT_EQ(text_.anchor, 13);
  ASSERT_EQ(box_command(Command{}.byte(22).byte(2).number(2)), 1);
  EXPECT_EQ(text_.sel_start, 4);
  EXPECT_EQ(text_.sel_end, 8);
  ASSERT_EQ(box_command(Command{}.byte(22).byte(2).number(0)), 1);
  EXPECT_EQ(text_.sel_start, text_.sel_end);
  EXPECT_EQ(box_command(Command{}.byte(22).byte(1)), 0);
}

TEST_F(TextCommandsTest, LayoutModesAndSingleStyle) {
  set("abc def");
  ASSERT_EQ(box_command(Command{}.byte(26).byte(0)), 1);
  EXPECT_TRUE(text_.flags & TEXTF_NO_WRAP);
  ASSERT_EQ(box_command(Command{}.byte(26).byte(1)), 1);
  EXPECT_FALSE(text_.flags & TEXTF_NO_WRAP);
  ASSERT_EQ(box_command(Command{}.byte(26).byte(4)), 1);
  EXPECT_EQ(text_.rulers[0].alignment, 3);
  ASSERT_EQ(box_command(Command{}.byte(26).byte(6).byte(1)), 1);
  EXPECT_TRUE(text_.flags2 & TEXTF2_NUMBERED);
  ASSERT_EQ(box_command(Command{}.byte(26).byte(6).byte(0)), 1);
  EXPECT_FALSE(text_.flags2 & TEXTF2_NUMBERED);
  EXPECT_EQ(box_command(Command{}.byte(26).byte(7)), 0);

  select(0, 3);
  ASSERT_EQ(text_command(letters("B")), 1);
  ASSERT_EQ(text_command(size(14)), 1);
  // Bold at size 10 was only a step on the way: once the run has size 14 too, that style is unused
  // and gone.
  ASSERT_EQ(text_.style_count, 2);
  ASSERT_EQ(box_command(Command{}.byte(27).byte(0)), 1);
  EXPECT_TRUE(text_.flags & TEXTF_SINGLE_STYLE);
  // The whole text falls back to style 0, so both the bold and the size 14 are lost.
  EXPECT_EQ(runs(), (Runs{{0, 0}}));
  EXPECT_EQ(text_.style_count, 1);
  EXPECT_EQ(text_.styles[0].size, 10);
  EXPECT_EQ(text_current_style(&text_).size, 10);  // the current style is style 0's
  ASSERT_EQ(box_command(Command{}.byte(27).byte(1)), 1);
  EXPECT_FALSE(text_.flags & TEXTF_SINGLE_STYLE);
}

// 33000 one-letter words in a box 27 pixels (405 twips) wide,
// indented 40 twips on each side: two words a line (300 twips), one a line
// when 30 twips less are free.
class TextCommandsLimitTest : public TextCommandsTest {
 protected:
  void SetUp() override {
    TextCommandsTest::SetUp();
    std::string words;
    for (int i = 0; i < 33000; i++) words += "a ";
    set(words);
    // The right edge is inclusive, so 26 makes 27 pixels, and 27 x 15 = 405 twips.
    box_.content_rect[3] = 26;
    text_.flags &= static_cast<uint16_t>(~TEXTF_NO_WRAP);
    text_.layout_width = text_available_width(&text_);
    ASSERT_EQ(text_.layout_width, 405);
    text_layout_all(&text_);
    // Two of the 33000 words on each line; one word a line would double this and pass the limit.
    ASSERT_EQ(text_.line_count, 16500);
  }
  // The command is refused with notice 430 and nothing changes.
  void expect_refused(const Command &c) {
    int16_t boxes = box_count;
    EXPECT_EQ(box_command(c), 0);
    // The reason, a single notice and a cleared changed_ are checked together, so a refusal can
    // neither be silent nor cause a redraw.
    EXPECT_EQ(text_refusal, TEXT_REFUSED_LINES);
    EXPECT_EQ(box_count, boxes + 1);
    EXPECT_EQ(changed_, 0);
    EXPECT_EQ(text_.length, 66000);
  }
};

TEST_F(TextCommandsLimitTest, ACommandAfterWhichTheTextNeedsTooManyLinesIsRefused) {
  // 405 - 50 - 40 leaves 315 twips, and two words need 300. With 70 just 295 are left, each line
  // holds one word, and 33000 lines are too many.
  ASSERT_EQ(box_command(Command{}.byte(23).byte(5).number(50)), 1);  // still two a line
  expect_refused(Command{}.byte(23).byte(5).number(70));             // left indent
  EXPECT_EQ(text_.rulers[0].left_indent, 50);
  // The left margin counts against the same width: 405 - 20 - 50 - 40 is 295 again.
  expect_refused(Command{}.byte(23).byte(2).number(20));  // left margin
  EXPECT_EQ(text_.left_margin, 0);
  // The old layout must be back as well, not just the old margin.
  EXPECT_EQ(text_.line_count, 16500);
  // A larger size for the whole text.
  select(0, text_.length);
  int16_t boxes = box_count;
  EXPECT_EQ(text_command(size(20)), 0);
  EXPECT_EQ(box_count, boxes + 1);
  // The refused size must leave neither a style in the table nor a changed current style, or the
  // next typing would pick it up.
  EXPECT_EQ(text_.style_count, 1);
  EXPECT_EQ(text_.styles[0].size, 10);
  EXPECT_EQ(text_current_style(&text_).size, 10);
  // Without wrapping the text is one line, whatever its indent; wrapping
  // it again would need too many.
  ASSERT_EQ(box_command(Command{}.byte(26).byte(0)), 1);
  ASSERT_EQ(box_command(Command{}.byte(23).byte(5).number(70)), 1);
  // The indent of 70 was accepted without wrapping, so it is the switch back to wrapping that now
  // fails, and the text stays unwrapped.
  expect_refused(Command{}.byte(26).byte(1));
  EXPECT_TRUE(text_.flags & TEXTF_NO_WRAP);
}

}  // namespace
