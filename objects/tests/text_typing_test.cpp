// Typed keys and the clipboard commands of a text box: what each key
// changes, what is refused (with a beep or message 116), what Ctrl keys
// do, and cut, copy and paste through the clipboard.
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/tests/typing_fixture.h"
#include "shell/message_box.h"

namespace {

using TextTyping = TypingTest;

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
  };
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " key " << c.key);
    set(c.before);
    select(c.sel_start, c.sel_end);
    EXPECT_EQ(text_type_key(&text_, c.key, 0, nullptr), c.result);
    EXPECT_EQ(real(), c.after);
    EXPECT_EQ(selection(), c.selection);
    if (real() != c.before) {
      EXPECT_EQ(text_.anchor, c.selection.first);
    }
  }
  EXPECT_EQ(typing_beeps, 0);
}

TEST_F(TextTyping, KeysThatDoNothingMakeNoRecord) {
  set("abc");
  for (int key : {8, 27, 0}) {
    select(0, 0);
    text_type_key(&text_, key, 0, nullptr);
  }
  select(3, 3);
  text_type_key(&text_, 127, 0, nullptr);
  EXPECT_EQ(slot_record(), nullptr);
}

TEST_F(TextTyping, ReadOnlyTextsBeepAndChangeNothing) {
  for (int live = 0; live < 2; live++) {
    SCOPED_TRACE(live ? "live values" : "driven by its cell");
    set("abc");
    select(1, 2);
    text_.flags = static_cast<uint16_t>(live ? text_.flags | TEXTF_LIVE_VALUES : text_.flags);
    text_host_set_link_mode(&box_, live ? 0 : 1);
    typing_beeps = 0;
    for (int key : {8, 127, int('x'), 13}) EXPECT_EQ(text_type_key(&text_, key, 0, nullptr), 0);
    EXPECT_EQ(typing_beeps, 4);
    EXPECT_EQ(real(), "abc");
    EXPECT_EQ(selection(), std::make_pair(1, 2));
    EXPECT_EQ(slot_record(), nullptr);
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
    text_.max_length = 0;
    set(c.before);
    text_.max_length = c.max_length;
    select(c.sel_start, c.sel_end);
    typing_beeps = 0;
    EXPECT_EQ(text_type_key(&text_, c.key, 0, nullptr), c.result);
    EXPECT_EQ(real(), c.after);
    EXPECT_EQ(typing_beeps, c.result ? 0 : 1);
  }
}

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
    EXPECT_EQ(text_type_key(&text_, c.key, 0x01, nullptr), 1);
    EXPECT_EQ(typing_scripts, c.runs);
    EXPECT_EQ(real(), c.text);
    EXPECT_EQ(selection(), std::make_pair(c.sel_start, c.sel_end));
  }
  EXPECT_EQ(slot_record(), nullptr);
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
    select(14, 14);
    text_redraws = 0;
    type("xx yy\rzz\b\b\b\x7f", count_redraw);
    EXPECT_GT(text_redraws, 0);
    EXPECT_FALSE(text_.flags & TEXTF_STALE);
    std::vector<int32_t> kept = line_starts();
    text_layout_all(&text_);
    EXPECT_EQ(kept, line_starts());
    EXPECT_EQ(real(), "first line\rsecxx yynd line\rthird");
  }
}

TEST_F(TextTyping, CutCopyPasteAndClearGoThroughTheClipboard) {
  set("hello world");
  select(0, 6);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_CUT, nullptr), 1);
  EXPECT_EQ(real(), "world");
  select(5, 5);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_PASTE, nullptr), 1);
  EXPECT_EQ(real(), "worldhello ");
  ASSERT_EQ(undo(), 1);
  EXPECT_EQ(real(), "world");
  select(0, 2);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_COPY, nullptr), 1);
  select(5, 5);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_PASTE, nullptr), 1);
  EXPECT_EQ(real(), "worldwo");
  select(0, 5);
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
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_CUT, nullptr), 1);
  EXPECT_EQ(real(), "");
  EXPECT_EQ(slot_record(), nullptr);
  int32_t length = 0;
  char *chars = clip_get(&length, CLIP_TEXT, 0);
  ASSERT_NE(chars, nullptr);
  EXPECT_EQ(std::string(chars, size_t(length)), "******");
  mem_free_and_null(&chars);
}

TEST_F(TextTyping, ReadOnlyCutAndPasteReportMessage116) {
  set("abc");
  select(0, 1);
  text_host_set_link_mode(&box_, 1);
  for (int operation : {TEXT_CLIP_CUT, TEXT_CLIP_PASTE}) {
    pending_error.pending_code = 0;
    EXPECT_EQ(text_clipboard_command(&text_, operation, nullptr), 0);
    EXPECT_EQ(pending_error.pending_code, 116);
  }
  pending_error.pending_code = 0;
  EXPECT_EQ(text_clear_selection(&text_, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, 116);
  pending_error.pending_code = 0;
  EXPECT_EQ(text_clipboard_command(&text_, TEXT_CLIP_COPY, nullptr), 1);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(real(), "abc");
  EXPECT_EQ(slot_record(), nullptr);
}

// A paste after which the text would need more than the line limit is
// refused whole and leaves no record behind.
TEST_F(TextTyping, PastePastTheLineLimitIsRefused) {
  int16_t notices = notices_enabled;
  notices_enabled = 0;
  std::string many(TEXT_LINE_LIMIT, '\r');
  ASSERT_EQ(clip_put(many.data(), int32_t(many.size()), CLIP_TEXT), 1);
  set("ab");
  text_.flags |= TEXTF_NO_WRAP;
  text_layout_all(&text_);
  select(1, 1);
  EXPECT_EQ(text_clipboard_command(&text_, TEXT_CLIP_PASTE, count_redraw), 0);
  EXPECT_EQ(text_refusal, TEXT_REFUSED_LINES);
  EXPECT_EQ(real(), "ab");
  EXPECT_EQ(slot_record(), nullptr);
  notices_enabled = notices;
}

}  // namespace
