// Typed keys and the clipboard commands of a text box: what each key
// changes, what is refused (with a beep or message 116), what Ctrl keys
// do, and cut, copy and paste through the clipboard.
#include <cstring>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/control_handlers.h"
#include "objects/tests/typing_fixture.h"
#include "shell/message_box.h"

namespace {

using TextTyping = TypingTest;

// One key press: the text and selection before it, the expected return value, and the text and
// selection after it. The key is an int so that a value beyond a character, 300, can be passed.
struct KeyCase {
  const char *before;
  int32_t sel_start, sel_end;
  int key;
  int result;
  const char *after;
  std::pair<int32_t, int32_t> selection;
};

TEST_F(TextTyping, KeysEditTheSelection) {
  const KeyCase cases[] = {
      {"ac", 1, 1, 'b', 1, "abc", {2, 2}},
      {"aXc", 1, 2, 'b', 1, "abc", {2, 2}},
      {"ab", 1, 1, '\n', 1, "a\rb", {2, 2}},  // LF types a CR
      {"abc", 3, 3, 8, 1, "ab", {2, 2}},
      {"abc", 1, 3, 8, 1, "a", {1, 1}},  // BS deletes the selection
      {"abc", 0, 0, 127, 1, "bc", {0, 0}},
      {"abc", 0, 0, 8, 1, "abc", {0, 0}},    // BS at 0
      {"abc", 3, 3, 127, 1, "abc", {3, 3}},  // DEL at the end
      {"abc", 1, 2, 27, 1, "abc", {1, 2}},   // ESC
      {"abc", 1, 2, 0, 1, "abc", {1, 2}},    // no key
      {"abc", 1, 2, 300, 0, "abc", {1, 2}},  // not a character
  };
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " key " << c.key);
    set(c.before);
    select(c.sel_start, c.sel_end);
    EXPECT_EQ(text_type_key(&text_, c.key, 0, nullptr), c.result);
    EXPECT_EQ(real(), c.after);
    EXPECT_EQ(selection(), c.selection);
    // A key that changes nothing need not collapse the selection, as ESC on 1 to 2 shows, so the
    // anchor is checked only after an edit.
    if (real() != c.before) {
      EXPECT_EQ(text_.anchor, c.selection.first);
    }
  }
  // Even the refused key 300 makes no sound; beeps belong to refused edits.
  EXPECT_EQ(typing_beeps, 0);
}

TEST_F(TextTyping, TheKeyEntryOfTextBoxesTypesIntoTheControlsText) {
  set("ac");
  select(1, 1);
  // Takes the control rather than its text, and must reach the same text that real() reads.
  EXPECT_EQ(textbox_key(&box_, 'b', 0, nullptr), 1);
  EXPECT_EQ(real(), "abc");
}

// Backspace at the start and DEL at the end have nothing to delete, and ESC and key 0 edit
// nothing. None of them may leave an undo record, or Undo would have a step without effect.
TEST_F(TextTyping, KeysThatDoNothingMakeNoRecord) {
  set("abc");
  for (int key : {8, 27, 0}) {
    select(0, 0);
    text_type_key(&text_, key, 0, nullptr);
  }
  // DEL needs the caret at the end; at 0 it would remove the "a".
  select(3, 3);
  text_type_key(&text_, 127, 0, nullptr);
  EXPECT_EQ(slot_record(), nullptr);
}

TEST_F(TextTyping, ReadOnlyTextsBeepAndChangeNothing) {
  for (int live = 0; live < 2; live++) {
    SCOPED_TRACE(live ? "live values" : "driven by its cell");
    set("abc");
    select(1, 2);
    // The two passes test the two causes one at a time: link mode 1 in the first, the live values
    // flag in the second.
    text_.flags = static_cast<uint16_t>(live ? text_.flags | TEXTF_LIVE_VALUES : text_.flags);
    text_host_set_link_mode(&box_, live ? 0 : 1);
    typing_beeps = 0;
    for (int key : {8, 127, int('x'), 13}) EXPECT_EQ(text_type_key(&text_, key, 0, nullptr), 0);
    // One beep for each of the four refused keys.
    EXPECT_EQ(typing_beeps, 4);
    EXPECT_EQ(real(), "abc");
    EXPECT_EQ(selection(), std::make_pair(1, 2));
    EXPECT_EQ(slot_record(), nullptr);
    // Both causes are lifted before the next pass stores its text.
    text_.flags &= static_cast<uint16_t>(~TEXTF_LIVE_VALUES);
    text_host_set_link_mode(&box_, 0);
  }
}

// Typing is refused once the text would pass its maximum length, also
// while a stored text is longer than it; deleting is not.
TEST_F(TextTyping, MaximumLengthRefusesTyping) {
  struct Case {
    const char *before;
    int16_t max_length;
    int32_t sel_start, sel_end;
    int key;
    int result;
    const char *after;
  };
  const Case cases[] = {
      {"abc", 3, 3, 3, 'x', 0, "abc"},        // full
      {"abc", 3, 1, 2, 'x', 1, "axc"},        // replaces a selected character
      {"abcdef", 3, 6, 6, 'x', 0, "abcdef"},  // stored longer than the limit
      {"abcdef", 3, 6, 6, 8, 1, "abcde"},     // BS still shortens it
      {"abc", 0, 3, 3, 'x', 1, "abcx"},       // 0: no limit
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.before);
    // The limit of the case before is lifted first, so that "abcdef" can be stored beyond the
    // limit of 3 that is set afterwards.
    text_.max_length = 0;
    set(c.before);
    text_.max_length = c.max_length;
    select(c.sel_start, c.sel_end);
    typing_beeps = 0;
    // The check counts the length after the edit: replacing one selected character of three gives
    // 3 - 1 + 1 = 3, which fits, while typing at a caret would give 4.
    EXPECT_EQ(text_type_key(&text_, c.key, 0, nullptr), c.result);
    EXPECT_EQ(real(), c.after);
    EXPECT_EQ(typing_beeps, c.result ? 0 : 1);
  }
}

// Scripts that are run land in typing_scripts, which is compared with the expected list. A bare
// caret runs its whole line including the CR, so position 1 gives "a=1\r"; a selection runs
// exactly its characters, even across lines, so 2 to 6 gives "1\rb=".
TEST_F(TextTyping, CtrlReturnRunsTheLineInDevelopmentMode) {
  struct Case {
    const char *text;
    int32_t sel_start, sel_end;
    int key;
    uint16_t mode;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"a=1\rb=2", 5, 5, 13, PRODUCT_MODE_FULL, {"b=2"}},
      {"a=1\rb=2", 1, 1, 13, PRODUCT_MODE_FULL, {"a=1\r"}},
      {"a=1\rb=2", 7, 7, 10, PRODUCT_MODE_FULL, {"b=2"}},    // at the end: the last line
      {"a=1\rb=2", 2, 6, 13, PRODUCT_MODE_FULL, {"1\rb="}},  // the selection
      {"", 0, 0, 13, PRODUCT_MODE_FULL, {}},
      {"a=1\r", 4, 4, 13, PRODUCT_MODE_FULL, {}},  // the empty last line
      {"a=1", 1, 1, 13, 0, {}},                    // runtime mode
      {"a=1", 1, 1, 'x', PRODUCT_MODE_FULL, {}},   // other Ctrl keys
      {"a=1", 1, 1, 8, PRODUCT_MODE_FULL, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.sel_start << " key " << c.key);
    set(c.text);
    select(c.sel_start, c.sel_end);
    product_record.mode_word = c.mode;
    typing_scripts.clear();
    // The modifier 0x01 is Ctrl. The key counts as handled whether or not a script runs, and it
    // never types or deletes: Ctrl with x or Backspace leaves the text alone too.
    EXPECT_EQ(text_type_key(&text_, c.key, 0x01, nullptr), 1);
    EXPECT_EQ(typing_scripts, c.runs);
    EXPECT_EQ(real(), c.text);
    EXPECT_EQ(selection(), std::make_pair(c.sel_start, c.sel_end));
  }
  EXPECT_EQ(slot_record(), nullptr);
  // A masked text is never run: it holds a secret.
  set("a=1");
  ASSERT_EQ(text_set_mask(&text_, '*'), 1);
  typing_scripts.clear();
  // Set to the mode in which an unmasked line would run, so the empty list is due to the mask.
  product_record.mode_word = PRODUCT_MODE_FULL;
  EXPECT_EQ(text_type_key(&text_, 13, 0x01, nullptr), 1);
  EXPECT_TRUE(typing_scripts.empty());
}

TEST_F(TextTyping, TypingWithARedrawKeepsTheLayoutWhole) {
  const char *modes[] = {"no wrap", "wrap"};
  for (int wrap = 0; wrap < 2; wrap++) {
    SCOPED_TRACE(modes[wrap]);
    set("first line\rsecond line\rthird");
    if (wrap) {
      wrap_at(1200);
    } else {
      text_.flags |= TEXTF_NO_WRAP;
    }
    text_layout_all(&text_);
    // The first line takes 11 characters with its CR, so 14 is behind "sec".
    select(14, 14);
    text_redraws = 0;
    // The three backspaces remove both z and the CR, which joins the split line again, and DEL
    // then takes the "o" of "second". The keys thus both add and remove a line while the layout is
    // updated key by key.
    type("xx yy\rzz\b\b\b\x7f", count_redraw);
    EXPECT_GT(text_redraws, 0);
    EXPECT_FALSE(text_.flags & TEXTF_STALE);
    // The line starts kept during typing have to equal those of a layout of the whole text.
    std::vector<int32_t> kept = line_starts();
    text_layout_all(&text_);
    EXPECT_EQ(kept, line_starts());
    EXPECT_EQ(real(), "first line\rsecxx yynd line\rthird");
  }
}

TEST_F(TextTyping, CutCopyPasteAndClearGoThroughTheClipboard) {
  set("hello world");
  select(0, 6);
  // Takes "hello " with its blank, which is why the paste at the end gives "worldhello ".
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_CUT, nullptr), 1);
  EXPECT_EQ(real(), "world");
  select(5, 5);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_PASTE, nullptr), 1);
  EXPECT_EQ(real(), "worldhello ");
  // Undoes the paste alone; the cut before it stays in force.
  ASSERT_EQ(undo(), 1);
  EXPECT_EQ(real(), "world");
  select(0, 2);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_COPY, nullptr), 1);
  select(5, 5);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_PASTE, nullptr), 1);
  EXPECT_EQ(real(), "worldwo");
  select(0, 5);
  // Removes "world" from "worldwo" under a label of its own, and can be undone like the other
  // edits.
  ASSERT_EQ(text_clear_selection(&text_, nullptr), 1);
  EXPECT_EQ(real(), "wo");
  EXPECT_EQ(slot_record()->label, TEXT_UNDO_CLEAR);
  ASSERT_EQ(undo(), 1);
  EXPECT_EQ(real(), "worldwo");
  select(1, 1);
  EXPECT_EQ(text_clipboard_command(&text_, TEXT_CLIP_COPY, nullptr), 0);  // nothing selected
}

TEST_F(TextTyping, CutOfAMaskedTextCopiesMaskCharactersAndMakesNoRecord) {
  set("secret");
  ASSERT_EQ(text_set_mask(&text_, '*'), 1);
  select(0, 6);
  // The cut does delete the stored characters, but the clipboard gets one mask character for each,
  // and no undo record keeps what was removed.
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_CUT, nullptr), 1);
  EXPECT_EQ(real(), "");
  EXPECT_EQ(slot_record(), nullptr);
  int32_t length = 0;
  char *chars = clip_get(&length, CLIP_TEXT, 0);
  ASSERT_NE(chars, nullptr);
  EXPECT_EQ(std::string(chars, size_t(length)), "******");
  // The block from clip_get belongs to the caller, who has to free it.
  mem_free_and_null(&chars);
}

TEST_F(TextTyping, ReadOnlyCutAndPasteReportMessage116) {
  set("abc");
  select(0, 1);
  text_host_set_link_mode(&box_, 1);
  for (int operation : {TEXT_CLIP_CUT, TEXT_CLIP_PASTE}) {
    // Cleared for each operation, so that each must report the message itself.
    pending_error.pending_code = 0;
    EXPECT_EQ(text_clipboard_command(&text_, operation, nullptr), 0);
    EXPECT_EQ(pending_error.pending_code, 116);
  }
  pending_error.pending_code = 0;
  EXPECT_EQ(text_clear_selection(&text_, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, 116);
  pending_error.pending_code = 0;
  // Copying changes nothing, so a read-only text allows it and no message is left pending.
  EXPECT_EQ(text_clipboard_command(&text_, TEXT_CLIP_COPY, nullptr), 1);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(real(), "abc");
  EXPECT_EQ(slot_record(), nullptr);
}

// A paste after which the text would need more than the line limit is
// refused whole and leaves no record behind.
TEST_F(TextTyping, PastePastTheLineLimitIsRefused) {
  // The setting is global: it is switched off for the expected refusal and put back at the end.
  int16_t notices = notices_enabled;
  notices_enabled = 0;
  // Each CR opens another line, so these together with the line already there exceed the limit by
  // one.
  std::string many(TEXT_LINE_LIMIT, '\r');
  ASSERT_EQ(clip_put(many.data(), int32_t(many.size()), CLIP_TEXT), 1);
  set("ab");
  text_.flags |= TEXTF_NO_WRAP;
  text_layout_all(&text_);
  select(1, 1);
  EXPECT_EQ(text_clipboard_command(&text_, TEXT_CLIP_PASTE, count_redraw), 0);
  EXPECT_EQ(text_refusal, TEXT_REFUSED_LINES);
  // Not even the part that would have fitted may be inserted.
  EXPECT_EQ(real(), "ab");
  EXPECT_EQ(slot_record(), nullptr);
  notices_enabled = notices;
}

}  // namespace

namespace {

// Styled copy and paste between two text boxes of the window.
class StyledPaste : public TypingTest {
 protected:
  void SetUp() override {
    TypingTest::SetUp();
    const TextStyle font{{0, 0, 0, 1}, 10, 0, 0, font_};
    // The second box is built after the base SetUp and freed before the base TearDown. It uses the
    // same font name buffer as the first.
    ASSERT_EQ(create_text_box(&target_box_, &font), &target_box_);
  }
  void TearDown() override {
    control_free_parts(&target_box_);
    TypingTest::TearDown();
  }
  // "plain bold" with "bold" bold, "in bo" selected.
  void styled_source() {
    set("plain bold");
    // "bold" is 6 to 10; selecting 3 to 8 afterwards takes three plain and two bold characters, so
    // the copy crosses a run boundary.
    select(6, 10);
    ASSERT_EQ(apply_bold(true), 1);
    select(3, 8);
  }
  // Gives one sign for each character, B where its style has any bits and a dot where it has none.
  // It looks the style up through the run holding the position, so it does not depend on how the
  // runs are split or numbered.
  static std::string bits(const TextEditState &t) {
    std::string out;
    for (int32_t p = 0; p < t.length; p++) {
      out += t.styles[t.runs[text_run_holding(&t, p)].style].style_bits ? 'B' : '.';
    }
    return out;
  }
  // Sets the target's text, puts its caret at `at` and pastes.
  int paste_into_target(const std::string &before, int32_t at) {
    text_set_text(&target_, before.data(), int32_t(before.size()), nullptr);
    text_set_selection(&target_, at, at, nullptr);
    return text_clipboard_command(&target_, TEXT_CLIP_PASTE, nullptr);
  }

  ControlRecord target_box_{};
  TextEditState &target_ = target_box_.text;
};

TEST_F(StyledPaste, RunsArriveInAStyledBoxAndTakeTheStyleOfASingleStyleBox) {
  ASSERT_NO_FATAL_FAILURE(styled_source());
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_COPY, nullptr), 1);
  ASSERT_NE(text_styled_copy, nullptr);
  // Runs in the copy are counted from its own start, not from position 3 of the source.
  EXPECT_EQ(bits(text_styled_copy->text), "...BB");
  struct Case {
    bool single_style;
    const char *bits;
  };
  // The five characters go between X and Y: the dot of X, "...BB", the dot of Y. The single-style
  // target gets the same characters without the bold.
  for (const Case c : {Case{false, "....BB."}, Case{true, "......."}}) {
    SCOPED_TRACE(c.single_style ? "single style" : "styled");
    // The styled copy holds a text state of its own; after the paste the target's owner must still
    // be the target box.
    ControlRecord *identity = &target_box_;
    target_.flags = static_cast<uint16_t>(c.single_style ? target_.flags | TEXTF_SINGLE_STYLE
                                                         : target_.flags & ~TEXTF_SINGLE_STYLE);
    ASSERT_EQ(paste_into_target("XY", 1), 1);
    EXPECT_EQ(std::string(target_.text, size_t(target_.length)), "Xin boY");
    EXPECT_EQ(bits(target_), c.bits);
    // The caret goes behind the pasted characters: 1 + 5.
    EXPECT_EQ(target_.sel_start, 6);
    EXPECT_EQ(target_.owner, identity);
    // Holds although the last pasted character is bold.
    EXPECT_EQ(text_host_font(&target_box_).style_bits, 0);  // its current style kept
    // Undo takes the paste out with its runs; Redo brings both back.
    ASSERT_EQ(text_undo_perform(&target_box_, target_.undo), 1);
    EXPECT_EQ(std::string(target_.text, size_t(target_.length)), "XY");
    EXPECT_EQ(bits(target_), "..");
    // The same call serves as Redo: performing the record once takes the paste out, performing it
    // again puts it back. target_.undo is read afresh for each call.
    ASSERT_EQ(text_undo_perform(&target_box_, target_.undo), 1);
    EXPECT_EQ(bits(target_), c.bits);
  }
}

TEST_F(StyledPaste, ASingleStyleSourceKeepsNoStyledCopy) {
  set("plain");
  text_.flags |= TEXTF_SINGLE_STYLE;
  select(1, 3);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_COPY, nullptr), 1);
  // Only the plain characters are on the clipboard, so the paste below inserts "la" without runs.
  EXPECT_EQ(text_styled_copy, nullptr);
  ASSERT_EQ(paste_into_target("XY", 2), 1);
  EXPECT_EQ(std::string(target_.text, size_t(target_.length)), "XYla");
}

TEST_F(StyledPaste, AStyledPastePastTheLineLimitLeavesTheTargetAsItWas) {
  int16_t notices = notices_enabled;
  notices_enabled = 0;
  // The copy has limit - 60 CRs and the target 100, so together they pass the limit by more than
  // 40 lines.
  std::string many(TEXT_LINE_LIMIT - 60, '\r');
  set(many + "b");
  int32_t length = text_.length;
  select(length - 1, length);
  // The bold last letter gives the copy a second run, so the refusal is tested with styles
  // involved.
  ASSERT_EQ(apply_bold(true), 1);
  select(0, length);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_COPY, nullptr), 1);
  ASSERT_NE(text_styled_copy, nullptr);
  std::string before(100, '\r');
  EXPECT_EQ(paste_into_target(before, 1), 0);
  EXPECT_EQ(text_refusal, TEXT_REFUSED_LINES);
  // The refusal must leave neither pasted characters nor an undo record in the target.
  EXPECT_EQ(std::string(target_.text, size_t(target_.length)), before);
  EXPECT_EQ(target_.undo, nullptr);
  notices_enabled = notices;
}

}  // namespace
