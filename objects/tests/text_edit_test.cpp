// Editing a text: line ends, selection shifts, capacities, styles at
// insertion points, the maximum length, selection clamping, line numbers,
// masked texts, refusals and the line limit.
#include <cstring>
#include <string>
#include <vector>

#include "foundation/mem_fault.h"
#include "foundation/value.h"
#include "objects/tests/text_fixture.h"

namespace {

using TextEdit = TextTest;

// A lone LF and a CR LF pair are each stored as one CR, so the six characters of "a\nb\r\nc" are
// kept as five. Doubled line ends stay two.
TEST_F(TextEdit, LineEndsBecomeCr) {
  struct Case {
    std::string typed, stored;
  } cases[] = {
      {"\n", "\r"},         {"\r", "\r"},         {"a\nb\r\nc", "a\rb\rc"},
      {"\r\n\r\n", "\r\r"}, {"x\n\ny", "x\r\ry"},
  };
  for (const Case &c : cases) {
    set("");
    ASSERT_EQ(text_insert(&text_, c.typed.data(), int32_t(c.typed.size()), 0, nullptr), 1);
    EXPECT_EQ(shown(), c.stored) << c.typed.size();
  }
  set("ab");
  // The count keeps the NUL inside the string; built from the literal alone it would end at x. A
  // NUL among the typed characters refuses the whole insert, x and y included.
  std::string with_nul("x\0y", 3);
  EXPECT_EQ(text_insert(&text_, with_nul.data(), 3, 0, nullptr), 0);
  EXPECT_EQ(shown(), "ab");
}

TEST_F(TextEdit, SelectionShiftsWithTheEdit) {
  struct Case {
    int32_t sel_start, sel_end;
    // 0 inserts before the selection, 1 replaces it and -1 inserts after it. With 2 to 6 selected,
    // x before it moves both ends, to 3 and 7; x in its place leaves a caret at 3; xy after it
    // stretches the end to 8.
    int where;
    const char *insert;
    int32_t want_start, want_end;
    const char *want_text;
  } cases[] = {
      {5, 5, 0, "xyz", 8, 8, "01234xyz56789"},
      {2, 6, 1, "x", 3, 3, "01x6789"},
      {2, 6, 0, "x", 3, 7, "01x23456789"},
      {2, 6, -1, "xy", 2, 8, "012345xy6789"},
      {0, 10, 1, "", 0, 0, ""},
  };
  for (const Case &c : cases) {
    set("0123456789");
    text_set_selection(&text_, c.sel_start, c.sel_end, nullptr);
    ASSERT_EQ(
        text_insert(&text_, c.insert, int32_t(std::string(c.insert).size()), c.where, nullptr), 1);
    EXPECT_EQ(shown(), c.want_text);
    EXPECT_EQ(text_.sel_start, c.want_start) << c.want_text;
    EXPECT_EQ(text_.sel_end, c.want_end) << c.want_text;
    EXPECT_EQ(text_.anchor, text_.sel_start);
  }
}

// The block holds the characters and a closing 0, so 255 characters just fill 256 and the next one
// takes it to 512. The 244 more make 500, which still fits with the 0.
TEST_F(TextEdit, CapacityGrowsAndShrinksInSteps) {
  set("");
  for (int i = 0; i < 255; i++) ASSERT_EQ(text_insert(&text_, "a", 1, 0, nullptr), 1);
  EXPECT_EQ(text_.capacity, 256);
  ASSERT_EQ(text_insert(&text_, "a", 1, 0, nullptr), 1);
  EXPECT_EQ(text_.capacity, 512);
  std::string more(244, 'a');
  ASSERT_EQ(text_insert(&text_, more.data(), 244, 0, nullptr), 1);
  EXPECT_EQ(text_.capacity, 512);
  // Shrinking lags behind: 200 characters would fit in 256 but stay in 512, and the step down
  // shows at 127. Even an empty text keeps 256.
  struct Step {
    int32_t length, capacity;
  } deletes[] = {{383, 512}, {200, 512}, {127, 256}, {0, 256}};
  for (const Step &s : deletes) {
    text_set_selection(&text_, s.length, text_.length, nullptr);
    ASSERT_EQ(text_delete_selection(&text_, nullptr), 1);
    EXPECT_EQ(text_.length, s.length);
    EXPECT_EQ(text_.capacity, s.capacity) << s.length;
  }
  // Setting a text sizes the block anew, and more generously than typing does: 255 characters get
  // 512 here, though the inserts above held them in 256.
  struct Set {
    int32_t length, capacity;
  } sets[] = {{254, 256}, {255, 512}, {0, 256}, {511, 768}};
  for (const Set &s : sets) {
    set(std::string(size_t(s.length), 'b'));
    EXPECT_EQ(text_.capacity, s.capacity) << s.length;
    EXPECT_EQ(text_.text[s.length], 0);
  }
}

TEST_F(TextEdit, LargeTextsGrowGeometrically) {
  set("");
  std::string piece(1000, 'x');
  int resizes = 0;
  int32_t capacity = text_.capacity;
  for (int i = 0; i < 400; i++) {
    ASSERT_EQ(text_insert(&text_, piece.data(), 1000, -1, nullptr), 1);
    // The count rises at most once an insert, so the bound below means that at least 281 of the
    // 400 inserts found room already there.
    if (text_.capacity != capacity) resizes++;
    capacity = text_.capacity;
    EXPECT_EQ(capacity % 256, 0);
    EXPECT_GT(capacity, text_.length);
  }
  // 400 kB in steps of 256 bytes would take some 1600 resizes.
  EXPECT_LT(resizes, 120);
}

TEST_F(TextEdit, TypingTakesTheStyleOfTheInsertionPoint) {
  set("abcdef");
  // A style at an insertion point waits for typing.
  text_set_selection(&text_, 3, 3, nullptr);
  ASSERT_EQ(apply_bold(true), 1);
  EXPECT_NE(text_.flags & TEXTF_PENDING_STYLE, 0);
  ASSERT_EQ(text_insert(&text_, "X", 1, 0, nullptr), 1);
  EXPECT_EQ(runs(), (std::vector<std::pair<int32_t, int>>{{0, 0}, {3, 1}, {4, 0}}));
  // Typing at the first position of a run continues the run before it.
  text_set_selection(&text_, 4, 4, nullptr);
  ASSERT_EQ(text_insert(&text_, "Y", 1, 0, nullptr), 1);
  EXPECT_EQ(runs(), (std::vector<std::pair<int32_t, int>>{{0, 0}, {3, 1}, {5, 0}}));
  // Typing at 0 continues run 0.
  text_set_selection(&text_, 0, 0, nullptr);
  ASSERT_EQ(text_insert(&text_, "Z", 1, 0, nullptr), 1);
  EXPECT_EQ(runs(), (std::vector<std::pair<int32_t, int>>{{0, 0}, {4, 1}, {6, 0}}));
  // Moving the caret drops a pending style.
  text_set_selection(&text_, 1, 1, nullptr);
  ASSERT_EQ(apply_bold(true), 1);
  // Run 0 becomes three: its part before 1, the bold run waiting at the caret, and its rest. With
  // the two later runs that makes five, and moving the caret must join the three again.
  EXPECT_EQ(text_.run_count, 5);  // the pending run splits run 0
  text_set_selection(&text_, 2, 2, nullptr);
  EXPECT_EQ(runs(), (std::vector<std::pair<int32_t, int>>{{0, 0}, {4, 1}, {6, 0}}));
}

TEST_F(TextEdit, StylesAreSharedAndDropped) {
  set("abc");
  text_set_selection(&text_, 1, 2, nullptr);
  ASSERT_EQ(apply_bold(true), 1);
  EXPECT_EQ(runs(), (std::vector<std::pair<int32_t, int>>{{0, 0}, {1, 1}, {2, 0}}));
  EXPECT_EQ(text_.style_count, 2);
  // The selection is still b from the call before, so this makes the three runs alike. They merge
  // into one, and the bold style goes with the last run that used it.
  ASSERT_EQ(apply_bold(false), 1);
  EXPECT_EQ(runs(), (std::vector<std::pair<int32_t, int>>{{0, 0}}));
  EXPECT_EQ(text_.style_count, 1);
  // Deleting a styled range drops its style.
  text_set_selection(&text_, 0, 1, nullptr);
  ASSERT_EQ(apply_bold(true), 1);
  text_set_selection(&text_, 0, 1, nullptr);
  ASSERT_EQ(text_delete_selection(&text_, nullptr), 1);
  EXPECT_EQ(runs(), (std::vector<std::pair<int32_t, int>>{{0, 0}}));
  EXPECT_EQ(text_.style_count, 1);
  EXPECT_EQ(text_.styles[0].style_bits, 0);
}

TEST_F(TextEdit, MaximumLengthCutsSetTextAndRefusesInserts) {
  // The limit works differently on the two paths: a text being set is cut to 100, while an insert
  // that would pass 100 is refused whole, with the reason in text_refusal.
  text_.max_length = 100;
  text_.flags |= TEXTF_MODIFIED;
  set(std::string(1000, 'q'));
  EXPECT_EQ(text_.length, 100);
  EXPECT_EQ(text_.flags & TEXTF_MODIFIED, 0);
  text_set_selection(&text_, 50, 50, nullptr);
  EXPECT_EQ(text_insert(&text_, "x", 1, 0, nullptr), 0);
  EXPECT_EQ(text_refusal, TEXT_REFUSED_LENGTH);
  // Over a selection the replaced characters make room.
  text_set_selection(&text_, 50, 52, nullptr);
  EXPECT_EQ(text_insert(&text_, "xy", 2, 1, nullptr), 1);
  EXPECT_EQ(text_insert(&text_, "\r\n", 2, 1, nullptr), 0);  // one CR, still too long
  EXPECT_EQ(text_.length, 100);
}

TEST_F(TextEdit, ReadOnlyTextsRefuseEdits) {
  // Two separate causes make a text read-only, a flag on the text and a link mode on its control,
  // and each case sets one without the other.
  struct Case {
    uint16_t flags;
    int16_t link_mode;
  } cases[] = {{TEXTF_LIVE_VALUES, 0}, {0, 1}};
  for (const Case &c : cases) {
    set("abc");
    text_.flags |= c.flags;
    text_host_set_link_mode(&box_, c.link_mode);
    text_set_selection(&text_, 0, 1, nullptr);
    EXPECT_EQ(text_insert(&text_, "x", 1, 1, nullptr), 0);
    EXPECT_EQ(text_refusal, TEXT_REFUSED_READ_ONLY);
    EXPECT_EQ(text_delete_selection(&text_, nullptr), 0);
    EXPECT_EQ(shown(), "abc");
    text_.flags &= static_cast<uint16_t>(~c.flags);
    text_host_set_link_mode(&box_, 0);
  }
}

TEST_F(TextEdit, SelectionIsClamped) {
  set("abcde");
  // The ends may come in either order and out of range. They are sorted and held between 0 and the
  // length, 5, so 9 and 2 give 2 to 5.
  struct Case {
    int32_t a, b, want_start, want_end;
  } cases[] = {{9, 2, 2, 5}, {7, 9, 5, 5}, {-3, -1, 0, 0}, {-2, 3, 0, 3}, {4, 1, 1, 4}};
  for (const Case &c : cases) {
    text_set_selection(&text_, c.a, c.b, nullptr);
    EXPECT_EQ(text_.sel_start, c.want_start) << c.a << "," << c.b;
    EXPECT_EQ(text_.sel_end, c.want_end) << c.a << "," << c.b;
  }
  // The last case left 1 to 4 selected; 0 reports that nothing had to change.
  EXPECT_EQ(text_set_selection(&text_, 1, 4, nullptr), 0);  // unchanged
}

TEST_F(TextEdit, ValuesCountLinesFromOne) {
  set("012345678\rabcdefghi\rxyz");  // line 2 starts at 10
  text_layout_all(&text_);
  struct Case {
    int32_t a, b;
    int which;
    double want;
  } cases[] = {
      {0, 10, 4, 1},  {10, 10, 4, 2}, {0, 10, 3, 1}, {10, 12, 3, 2}, {0, 0, 3, 1},
      {23, 23, 3, 3}, {0, 23, 0, 23}, {3, 7, 1, 3},  {3, 7, 2, 7},
  };
  for (const Case &c : cases) {
    text_set_selection(&text_, c.a, c.b, nullptr);
    ValueRecord v{};
    EXPECT_EQ(text_value(&text_, &v, c.which), 1);
    EXPECT_EQ(v.tag, VAL_NUMBER);
    EXPECT_EQ(v.number, c.want) << c.a << "," << c.b << " which " << c.which;
  }
  ValueRecord v{};
  EXPECT_EQ(text_value(&text_, &v, 5), 0);
  EXPECT_EQ(v.tag, VAL_ERROR);
  EXPECT_EQ(v.error, 16);
}

TEST_F(TextEdit, MaskedTextsShowMaskCharactersAndReadBackTheRealOnes) {
  set("secret");
  ASSERT_EQ(text_set_mask(&text_, '*'), 1);
  EXPECT_EQ(shown(), "******");
  text_set_selection(&text_, 6, 6, nullptr);
  ASSERT_EQ(text_insert(&text_, "s!", 2, 0, nullptr), 1);
  EXPECT_EQ(shown(), "********");
  EXPECT_EQ(real(), "secrets!");
  LenString out[256];
  // 0 asks for the whole text and a positive number for that one character, counted from 1. A
  // number past the length, such as 9 of 8, still succeeds with an empty string. Below, -1 means
  // the selection and -2 is refused.
  struct Case {
    int32_t which;
    const char *want;
  } cases[] = {{0, "secrets!"}, {1, "s"}, {8, "!"}, {9, ""}};
  for (const Case &c : cases) {
    ASSERT_EQ(text_get_substring(&text_, out, c.which), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out + 1), out[0]), c.want);
  }
  text_set_selection(&text_, 1, 3, nullptr);
  ASSERT_EQ(text_get_substring(&text_, out, -1), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(out + 1), out[0]), "ec");
  EXPECT_EQ(text_get_substring(&text_, out, -2), 0);
  // Setting a text keeps the mask.
  set("pw");
  EXPECT_EQ(shown(), "**");
  EXPECT_EQ(real(), "pw");
  ASSERT_EQ(text_set_mask(&text_, 0), 1);
  EXPECT_EQ(shown(), "pw");
  EXPECT_EQ(text_.masked_text, nullptr);
}

TEST_F(TextEdit, OutOfMemoryLeavesTheTextAsItWas) {
  set(std::string(254, 'a'));
  text_set_selection(&text_, 254, 254, nullptr);
  // 255 characters would still fit in 256 with the closing 0, so it takes two more to force a
  // bigger block. The fault is armed around the insert alone.
  mem_fault_arm(1, true);
  EXPECT_EQ(text_insert(&text_, "bb", 2, 0, nullptr), 0);
  mem_fault_disarm();
  EXPECT_EQ(text_.length, 254);
  EXPECT_EQ(text_.capacity, 256);
  EXPECT_EQ(shown(), std::string(254, 'a'));
}

TEST_F(TextEdit, AnEditPastTheLineLimitIsRefused) {
  // 32760 lines: the most a text may need.
  std::string full;
  // The loop makes 32759 lines that end in CR, and the empty line after the last CR is number
  // 32760, so one more CR is one too many.
  for (int i = 1; i < TEXT_LINE_LIMIT; i++) full += "x\r";
  for (bool wrap : {false, true}) {
    set(full);
    if (wrap)
      wrap_at(5000);
    else
      text_layout_all(&text_);
    ASSERT_EQ(text_.line_count, TEXT_LINE_LIMIT);
    text_set_selection(&text_, 4, 4, nullptr);
    EXPECT_EQ(text_insert(&text_, "\r", 1, 0, count_redraw), 0) << wrap;
    EXPECT_EQ(text_refusal, TEXT_REFUSED_LINES);
    EXPECT_EQ(text_.length, int32_t(full.size()));
    EXPECT_EQ(real(), full);
    EXPECT_EQ(text_.sel_start, 4);
    // An edit that keeps the count goes through.
    EXPECT_EQ(text_insert(&text_, "y", 1, 0, count_redraw), 1);
  }
  // A long line that wraps into too many lines is refused as well.
  set(full);
  wrap_at(5000);
  std::string words;
  // These 440 characters hold no CR and join the first line, so only wrapping can raise the count,
  // and one line more is enough to refuse them.
  for (int i = 0; i < 40; i++) words += "aaaaaaaaaa ";
  text_set_selection(&text_, 0, 0, nullptr);
  EXPECT_EQ(text_insert(&text_, words.data(), int32_t(words.size()), 0, nullptr), 0);
  EXPECT_EQ(text_refusal, TEXT_REFUSED_LINES);
  EXPECT_EQ(real(), full);
}

TEST_F(TextEdit, SettingATextOfTooManyLinesCutsItAndMarksTheCut) {
  std::string many;
  for (int i = 0; i < TEXT_LINE_LIMIT + 40; i++) many += "x\r";
  set(many);
  EXPECT_EQ(text_.line_count, TEXT_LINE_LIMIT);
  EXPECT_EQ(text_.length, 2 * TEXT_LINE_LIMIT);
  EXPECT_EQ(text_truncation_mark, text_.length);
  EXPECT_EQ(text_.capacity, text_.length + 256);
  EXPECT_EQ(text_.text[text_.length], 0);
  EXPECT_LE(text_.sel_end, text_.length);
}

// A byte-for-byte copy of the text box control, given its own blocks,
// belongs to the copy and edits apart from the source.
TEST_F(TextEdit, CopiedTailsOwnTheirBlocks) {
  set("abc");
  text_set_selection(&text_, 1, 2, nullptr);
  ASSERT_EQ(apply_bold(true), 1);
  text_set_mask(&text_, '#');
  // The plain copy still points at the blocks of the source. text_copy_tail gives it blocks of its
  // own and makes it their owner; without that, the insert and the free below would hit the text
  // of box_.
  ControlRecord copy = box_;
  ASSERT_EQ(text_copy_tail(&copy.text, &copy), 1);
  EXPECT_EQ(copy.text.owner, &copy);
  EXPECT_EQ(text_.owner, &box_);
  EXPECT_NE(copy.text.text, text_.text);
  EXPECT_NE(copy.text.styles[0].font_name, text_.styles[0].font_name);
  EXPECT_EQ(std::string(text_real_chars(&copy.text), 3), "abc");
  EXPECT_NE(copy.text.flags & TEXTF_STALE, 0);
  text_set_selection(&copy.text, 0, 3, nullptr);
  ASSERT_EQ(text_insert(&copy.text, "xy", 2, 1, nullptr), 1);
  EXPECT_EQ(std::string(text_real_chars(&copy.text), 2), "xy");
  textbox_free(&copy.text);
  EXPECT_EQ(real(), "abc");
}

TEST_F(TextEdit, SelectLineTakesTheLineWithItsCr) {
  set("ab\rcd\ref");
  text_layout_all(&text_);
  text_select_line(&text_, 1, nullptr);
  EXPECT_EQ(text_.sel_start, 3);
  EXPECT_EQ(text_.sel_end, 6);
  EXPECT_EQ(text_.anchor, 6);
  text_select_line(&text_, 7, nullptr);
  EXPECT_EQ(text_.sel_start, 8);
  text_select_line(&text_, -1, nullptr);
  EXPECT_EQ(text_.sel_end, 0);
}

}  // namespace

namespace {

TEST_F(TextEdit, RunCountsStopAtTheirSixteenBitLimit) {
  // 32765 runs, alternating plain and bold, fill the largest run table.
  constexpr int RUNS = 32765;
  set(std::string(RUNS + 100, 'r'));
  // Bolding one character gives the style table its second entry, so that the style numbers 0 and
  // 1 written below both exist.
  text_set_selection(&text_, 0, 1, nullptr);
  ASSERT_EQ(apply_bold(true), 1);
  ASSERT_TRUE(text_reserve_runs(&text_, RUNS));
  // Each run starts one character after the one before; the last, at 32764, reaches to the end of
  // the text. The entry behind the runs closes the table with the text length and style -1, so
  // 32765 runs take 32766 entries.
  for (int i = 0; i < RUNS; i++) text_.runs[i] = StyleRun{i, int16_t(i % 2)};
  text_.run_count = RUNS;
  text_.runs[RUNS] = StyleRun{text_.length, -1};
  EXPECT_FALSE(text_reserve_runs(&text_, RUNS + 1));
  // A style inside the last run needs two runs more: refused, nothing split.
  text_set_selection(&text_, RUNS + 10, RUNS + 20, nullptr);
  EXPECT_EQ(apply_bold(true), 0);
  EXPECT_EQ(text_.run_count, RUNS);
  EXPECT_EQ(text_.runs[RUNS - 1].start, RUNS - 1);
  EXPECT_EQ(text_.run_capacity, 32766);
}

// An unwrapped text edited with the layout kept up to date has the line
// table a layout of the whole text gives: starts and heights.
TEST_F(TextEdit, UnwrappedEditsKeepTheLineTableOfAWholeLayout) {
  struct Case {
    const char *text;
    int32_t from, to;  // the range replaced
    const char *chars;
  };
  const Case cases[] = {
      {"", 0, 0, "a\rb"},                 // into an empty text
      {"", 0, 0, "\r"},                   // an empty last line
      {"ab\rcd\ref", 0, 0, "x\r"},        // a line at the start
      {"ab\rcd\ref", 8, 8, "\rxy"},       // a line at the end
      {"ab\rcd\ref\r", 9, 9, "z"},        // onto the empty last line
      {"ab\rcd\ref", 4, 4, "1\r2\r3\r"},  // lines in the middle
      {"ab\rcd\ref", 1, 7, ""},           // across lines, deleted
      {"ab\rcd\ref", 2, 3, ""},           // a CR deleted: lines join
      {"ab\rcd\ref", 0, 8, ""},           // everything
      {"ab\rcd\ref\r", 5, 9, "q\r\r"},    // across lines, replaced
      {"ab\r\r\rcd", 3, 4, ""},           // an empty line deleted
      {"ab\rcd\ref", 3, 3, "\r"},         // a CR where a line starts
  };
  auto unwrap = [this] {
    text_.flags |= TEXTF_NO_WRAP;
    text_.layout_width = text_available_width(&text_);
    text_layout_all(&text_);
  };
  auto table = [this] {
    std::vector<std::pair<int32_t, int32_t>> lines;
    for (int i = 0; i < text_.line_count; i++)
      lines.emplace_back(text_.lines[i].start, text_.lines[i].height);
    lines.emplace_back(text_.lines[text_.line_count].start, 0);
    return lines;
  };
  for (const Case &c : cases) {
    set(c.text);
    unwrap();
    ASSERT_EQ(text_replace_range(&text_, c.from, c.to, c.chars, int32_t(std::strlen(c.chars)), 1,
                                 count_redraw),
              1);
    // Take the table as the edit left it, before the whole layout overwrites it. Deleting 1 to 7
    // of "ab\rcd\ref", for one, leaves "af" and must turn three lines into one.
    auto kept = table();
    text_layout_all(&text_);
    EXPECT_EQ(kept, table()) << c.text << " [" << c.from << ", " << c.to << ") " << c.chars;
  }
  // At the line limit: a line deleted and another made keep the table.
  std::string full;
  for (int i = 1; i < TEXT_LINE_LIMIT; i++) full += "x\r";
  set(full);
  unwrap();
  ASSERT_EQ(text_.line_count, TEXT_LINE_LIMIT);
  // The order matters: taking out x and its CR at 100 brings the count to 32759, which leaves room
  // for the CR put in at 7. The other way round, the CR would be refused.
  ASSERT_EQ(text_replace_range(&text_, 100, 102, "", 0, 1, count_redraw), 1);
  ASSERT_EQ(text_replace_range(&text_, 7, 7, "\r", 1, 1, count_redraw), 1);
  auto kept = table();
  text_layout_all(&text_);
  EXPECT_EQ(kept, table());
  EXPECT_EQ(text_.line_count, TEXT_LINE_LIMIT);
}

}  // namespace
