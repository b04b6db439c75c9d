// Undo and Redo of text edits: what a record saves, how typing extends it,
// where it is kept, and that performing it twice gives the state back.
#include <algorithm>

#include "objects/tests/typing_fixture.h"
#include "objects/text_runs.h"
#include "sheet/oprec.h"

namespace {

using TextUndo = TypingTest;

struct TypedCase {
  const char *before;
  int32_t sel_start, sel_end;
  const char *keys;
  const char *after;
  std::pair<int32_t, int32_t> undone_selection;  // the restored characters selected
};

// Typing, then Undo, then Undo again (Redo).
TEST_F(TextUndo, UndoRemovesTypingAndRedoPutsItBackSelected) {
  const TypedCase cases[] = {
      {"", 0, 0, "abc", "abc", {0, 0}},
      {"xy", 1, 1, "abc", "xabcy", {1, 1}},
      {"xYz", 1, 2, "abc", "xabcz", {1, 2}},            // the replaced selection comes back
      {"hello", 5, 5, "abc\b\b\b", "hello", {5, 5}},    // BS over the typed text only
      {"hello", 5, 5, "abc\b\b\b\b\b", "hel", {3, 5}},  // past it: "lo" saved in front
      {"abcdef", 2, 2, "\x7f\x7f", "abef", {2, 4}},     // DEL saves at the end
      {"ab", 1, 1, "\r", "a\rb", {1, 1}},
  };
  for (const TypedCase &c : cases) {
    SCOPED_TRACE(c.keys);
    set(c.before);
    select(c.sel_start, c.sel_end);
    type(c.keys);
    EXPECT_EQ(real(), c.after);
    int32_t caret = text_.sel_start;
    ASSERT_EQ(undo(), 1);
    EXPECT_EQ(real(), c.before);
    EXPECT_EQ(selection(), c.undone_selection);
    ASSERT_EQ(undo(), 1);
    EXPECT_EQ(real(), c.after);
    EXPECT_EQ(text_.sel_end, caret);
    std::string after = c.after;
    EXPECT_EQ(line_starts().size(), size_t(std::count(after.begin(), after.end(), '\r') + 1));
  }
}

TEST_F(TextUndo, MovingTheCaretStartsANewRecord) {
  set("");
  type("one ");
  select(0, 0);
  type("two ");
  EXPECT_EQ(real(), "two one ");
  ASSERT_EQ(undo(), 1);
  EXPECT_EQ(real(), "one ");
}

TEST_F(TextUndo, RecordLivesInTheWindowSlotAndIsRecordedAsATextEdit) {
  set("ab");
  select(2, 2);
  operation_record.kind = OPREC_NONE;
  type("c");
  ASSERT_NE(slot_record(), nullptr);
  EXPECT_EQ(text_.undo, slot_record());
  EXPECT_EQ(window_.controls.undo_owner, &box_);
  EXPECT_EQ(window_.controls.undo_pending, TEXT_UNDO_TYPING);
  EXPECT_EQ(operation_record.kind, OPREC_TEXT_EDIT);
  // Freeing the text frees its record and empties the slot.
  textbox_free(&text_);
  EXPECT_EQ(window_.controls.undo_record, nullptr);
  EXPECT_EQ(window_.controls.undo_owner, nullptr);
  EXPECT_EQ(operation_record.kind, OPREC_NONE);
  ASSERT_EQ(text_init(&text_), 1);
}

TEST_F(TextUndo, AnotherTextBoxTakesTheSlotAndTheFirstForgetsItsRecord) {
  ControlRecord other_owner{};
  const TextStyle font{{0, 0, 0, 1}, 10, 0, 0, font_};
  ASSERT_EQ(create_text_box(&other_owner, &font), &other_owner);
  TextEditState &other = other_owner.text;
  set("a");
  select(1, 1);
  type("b");
  ASSERT_NE(text_.undo, nullptr);
  text_type_key(&other, 'z', 0, nullptr);
  EXPECT_EQ(text_.undo, nullptr);
  EXPECT_EQ(window_.controls.undo_owner, &other_owner);
  EXPECT_EQ(slot_record(), other.undo);
  control_free_parts(&other_owner);
  EXPECT_EQ(slot_record(), nullptr);
}

TEST_F(TextUndo, NoRecordWithoutAWindowOrForMaskedTextsAndNumberFields) {
  struct Case {
    const char *name;
    void (*prepare)(TextEditState *text, Port **port);
  };
  const Case cases[] = {
      {"no window", [](TextEditState *, Port **port) { *port = nullptr; }},
      {"masked", [](TextEditState *text, Port **) { text_set_mask(text, '*'); }},
      {"number field", [](TextEditState *text, Port **) { text->flags2 |= TEXTF2_NUMBER_FIELD; }},
      {"no undo", [](TextEditState *text, Port **) { text->flags2 |= TEXTF2_NO_UNDO; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    set("ab");
    text_set_mask(&text_, 0);
    text_.flags2 = 0;
    select(2, 2);
    c.prepare(&text_, &current_port);
    type("c");
    EXPECT_EQ(real(), "abc");
    EXPECT_EQ(text_.undo, nullptr);
    EXPECT_EQ(slot_record(), nullptr);
    current_port = &window_.port;
  }
}

// Records of several styles save the runs: Undo of a cut of the bold part
// puts the bold run back, Redo takes it away again.
TEST_F(TextUndo, StylesAndRunsAreExchanged) {
  set("plain bold");
  select(6, 10);
  ASSERT_EQ(apply_bold(true), 1);
  auto styled = runs();
  ASSERT_EQ(styled.size(), 2u);
  select(5, 10);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_CUT, nullptr), 1);
  EXPECT_EQ(real(), "plain");
  EXPECT_EQ(runs().size(), 1u);
  ASSERT_EQ(undo(), 1);
  EXPECT_EQ(real(), "plain bold");
  EXPECT_EQ(runs(), styled);
  EXPECT_EQ(text_.style_count, 2);
  ASSERT_EQ(undo(), 1);
  EXPECT_EQ(real(), "plain");
  EXPECT_EQ(runs().size(), 1u);
}

TEST_F(TextUndo, PerformingRedrawsThroughTheWindowNotifier) {
  window_.controls.draw_hook = count_redraw;
  set("ab");
  select(2, 2);
  type("c");
  text_redraws = 0;
  ASSERT_EQ(undo(), 1);
  EXPECT_GT(text_redraws, 0);
  EXPECT_FALSE(text_.flags & TEXTF_STALE);
}

TEST_F(TextUndo, SaveDeletedLeavesCharactersTypedUnderTheRecord) {
  set("xy");
  select(2, 2);
  type("ab");
  TextUndoRecord *record = text_.undo;
  ASSERT_NE(record, nullptr);
  text_.sel_start = 3;  // "b", typed under the record
  EXPECT_EQ(text_undo_save_deleted(&text_, record, 1), 1);
  EXPECT_EQ(record->saved_length, 0);
  text_.sel_start = 1;  // "y", older
  text_.sel_end = 2;
  EXPECT_EQ(text_undo_save_deleted(&text_, record, 1), 1);
  EXPECT_EQ(std::string(record->saved_text, size_t(record->saved_length)), "y");
  EXPECT_EQ(record->range_start, 1);
  text_close_undo(&text_, nullptr);
  EXPECT_EQ(text_undo_save_deleted(&text_, record, 1), 0);
}

}  // namespace
