// Typing into a worksheet window's cells through its edit line: numbers,
// texts and formulas committed with Return, Enter and Tab, the pointer's
// walk through the selection afterwards, Escape, failed entries, the
// recorded statements and script lines run from the edit line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/product_record.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "objects/text_edit.h"
#include "script/recorder.h"
#include "script/run_script.h"
#include "script/script_settings_word.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_registry.h"
#include "testsupport/recording_editor.h"

namespace {

// Types into a worksheet window one key at a time through entry_key and checks what reaches the
// cells, the pointer, the edit line and the recorder. A test selects a cell, types characters,
// then commits with Return, Enter or Tab or gives up with Escape. The results are read back
// through the cell store's shared lookup state. The derived fixtures add a text box linked to A1
// and a selection of two ranges for the pointer to walk. Preferences, the script settings and the
// pending error are globals, so tests that change them rely on the restoring in TearDown or reset
// them by hand.
class EntryKeyTest : public SheetWindowTest {
 protected:
  // The globals are saved before a test can change them. The selection of A1 comes last, with the
  // recording already open, and leaves no line in it: the tests that count recorded lines start
  // from zero.
  void SetUp() override {
    SheetWindowTest::SetUp();
    lay_out_window();
    saved_options_[0] = product_record.entry_options[0];
    saved_options_[1] = product_record.entry_options[1];
    saved_settings_ = script_settings_word;
    // A recording is under way throughout.
    editor_ = recording_editor_open();
    ASSERT_NE(editor_, nullptr);
    select_cell(0, 0);
  }
  // The recording ends while the window still exists, and the base fixture goes last. The saved
  // words are put back because they belong to the process, not to the document.
  void TearDown() override {
    recording_editor_close(editor_);
    product_record.entry_options[0] = saved_options_[0];
    product_record.entry_options[1] = saved_options_[1];
    script_settings_word = saved_settings_;
    SheetWindowTest::TearDown();
  }

  std::vector<std::string> recorded() const { return recording_editor_lines(editor_); }

  WindowRecord *editor_ = nullptr;

  void select_cell(int row, int column) {
    sheetwin_move_cell_pointer(window_, 0xe10b, 0x4000, row, column, row, column);
  }
  // The cast keeps a character above 127 from reaching entry_key as a negative key code. A key
  // that is not taken fails the test but only leaves this helper, so the test goes on with the
  // text cut short.
  void type(const std::string &text) {
    for (char c : text) ASSERT_EQ(entry_key(window_, static_cast<unsigned char>(c), 0, 1), 1);
  }
  // Hands back entry_key's own result: 1 when the key was handled, 0 when a commit was refused and
  // the entry stays open.
  int key(int k, int modifiers = 0) { return entry_key(window_, k, modifiers, 1); }
  // Reads the window's edit line even when another control is the active text, which is what lets
  // the mirroring test compare the two. The length comes from the record, not from a terminator.
  std::string line_text() const {
    const TextEditState &t = tail_->entry.edit_line->text;
    return std::string(text_real_chars(&t), static_cast<size_t>(t.length));
  }
  // cell_lookup leaves its answer in the shared cell_lookup_state, so the state has to be read
  // before the next lookup replaces it. The rows and columns here count from 0 on sheet 0.
  int kind_of(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    return cell_kind(cell_lookup_state.image.state);
  }
  // Takes the number without looking at the cell's kind, so it means something only for cells that
  // hold a number or a computed formula.
  double number_at(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    return cell_lookup_state.image.value.number;
  }
  // The result is a length-prefixed string: out[0] is the count and the characters start at out +
  // 1. For a formula cell this gives the formula as typed, not its value.
  std::string text_at(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    LenString out[PSTR_MAX_LEN + 2];
    cell_to_text(doc_, 0, out, 0, row, column, 15);
    return std::string(reinterpret_cast<const char *>(out + 1), out[0]);
  }
  std::pair<int, int> pointer() const {
    return {tail_->view.pointer_row, tail_->view.pointer_column};
  }

 private:
  int16_t saved_options_[2] = {};
  uint16_t saved_settings_ = 0;
};

// The edit line must be the first control of the window, and before any typing it is also the
// active text, so sheetwin_entry_text points into the same record.
TEST_F(EntryKeyTest, TheWindowHasATextBoxEditLineInItsControlList) {
  ControlRecord *line = sheetwin_entry_line(window_);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->type, CONTROL_TEXT_BOX);
  EXPECT_EQ(window_->controls.first->control, line);
  EXPECT_TRUE(sheetwin_entry_line_active(window_));
  EXPECT_EQ(sheetwin_entry_text(window_), &line->text);
}

TEST_F(EntryKeyTest, ANumberIsEnteredAndReturnMovesByThePreference) {
  // The preference is set explicitly in both halves. With 0, Return commits 12 and the pointer
  // stays on A1, which is why 13 can be typed over it without selecting the cell again.
  product_record.entry_options[0] = 0;
  type("12");
  EXPECT_TRUE(entry_in_progress(window_));
  EXPECT_EQ(line_text(), "12");
  EXPECT_EQ(key(ENTRY_KEY_RETURN), 1);
  EXPECT_EQ(kind_of(0, 0), CELL_NUMBER);
  EXPECT_EQ(number_at(0, 0), 12);
  EXPECT_FALSE(entry_in_progress(window_));
  EXPECT_EQ(pointer(), std::make_pair(0, 0)) << "no move without the preference";

  product_record.entry_options[0] = 1;
  type("13");
  EXPECT_EQ(key(ENTRY_KEY_RETURN), 1);
  EXPECT_EQ(number_at(0, 0), 13);
  EXPECT_EQ(pointer(), std::make_pair(1, 0)) << "down within the active area";
  ASSERT_FALSE(recorded().empty());
  // rfind with position 0 can only match at the start, so this checks the beginning of the
  // statement and leaves the way the target cell is written open.
  EXPECT_EQ(recorded().back().rfind("PUT 13 INTO ", 0), 0u) << recorded().back();
}

TEST_F(EntryKeyTest, AFormulaIsEnteredAndComputed) {
  type("12");
  key(ENTRY_KEY_RETURN);
  select_cell(1, 0);
  // With A1 at 12 the formula in A2 gives 24. The leading "=" alone makes the entry count as a
  // formula, before anything is committed.
  type("=A1*2");
  EXPECT_TRUE(sheetwin_editing_formula(window_));
  key(ENTRY_KEY_ENTER);
  EXPECT_EQ(number_at(1, 0), 24);
  EXPECT_EQ(text_at(1, 0), "=A1*2");
}

// A leading quote forces a text and is not stored, so "12 with a quote before it becomes the text
// 12 and not a number. Each case overwrites A1 without selecting it again, so the loop needs
// Return to leave the pointer where it is.
TEST_F(EntryKeyTest, TextsAreEnteredAsTexts) {
  const struct {
    const char *typed, *stored;
  } cases[] = {{"12a", "12a"}, {"\"12", "12"}, {"\"abc", "abc"}, {"plain words", "plain words"}};
  for (const auto &c : cases) {
    type(c.typed);
    key(ENTRY_KEY_RETURN);
    EXPECT_NE(kind_of(0, 0), CELL_NUMBER) << c.typed;
    EXPECT_EQ(text_at(0, 0), c.stored) << c.typed;
  }
}

// A refused commit returns 0, keeps the typed text and writes nothing to the cell. The selection
// moves to the fault, somewhere after the "=" and within the text.
TEST_F(EntryKeyTest, AFormulaThatDoesNotCompileStaysWithItsFaultSelected) {
  type("=1+(2*");
  EXPECT_EQ(key(ENTRY_KEY_RETURN), 0);
  EXPECT_TRUE(entry_in_progress(window_));
  EXPECT_EQ(line_text(), "=1+(2*");
  const TextEditState &t = tail_->entry.edit_line->text;
  EXPECT_GT(t.sel_start, 0);
  EXPECT_LE(t.sel_end, t.length);
  EXPECT_EQ(kind_of(0, 0), CELL_EMPTY);
  // The pending error is shared, so it is emptied here to keep this expected failure from being
  // taken for a later one.
  pending_error = PendingError{};
}

TEST_F(EntryKeyTest, EscapePutsTheCellsContentsBack) {
  type("7");
  key(ENTRY_KEY_RETURN);
  // A1 already holds 7, so the first 9 replaces that text instead of giving 799. Escape then has
  // an old value to bring back.
  type("99");
  EXPECT_EQ(line_text(), "99") << "typing replaces the cell's text, selected whole";
  key(ENTRY_KEY_ESCAPE);
  EXPECT_FALSE(entry_in_progress(window_));
  EXPECT_EQ(line_text(), "7");
  EXPECT_EQ(number_at(0, 0), 7);
}

// Each inner quote is written twice between the outer ones, so say "hi" ends in three quotes: two
// for the inner one and one that closes the text.
TEST_F(EntryKeyTest, QuotesAreRecordedDoubledAndTheStatementEntersTheSameText) {
  type("say \"hi\"");
  key(ENTRY_KEY_RETURN);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_NE(recorded()[0].find("\"say \"\"hi\"\"\""), std::string::npos) << recorded()[0];
  // The pointer is left on D4 and A1 is overwritten with 0 before the replay. The text can then
  // return to A1 only if the recorded statement names its own target.
  select_cell(3, 3);
  type("x");
  key(ENTRY_KEY_ESCAPE);
  ASSERT_EQ(run_script_text("PUT 0 INTO A1"), 1);
  ASSERT_EQ(run_script_text(recorded()[0].c_str()), 1) << recorded()[0];
  EXPECT_EQ(text_at(0, 0), "say \"hi\"");
}

TEST_F(EntryKeyTest, ATextTooLongToRecordIsRefused) {
  const std::string quotes(128, '"');  // 129 doubled quotes after the first is dropped
  // The typed text has 129 characters, but each of the 128 quotes is doubled in a statement: 1 +
  // 256 = 257 characters between the outer quotes. It is the recorded form that is too long, and
  // the refusal comes before the cell is touched.
  type("a" + quotes);
  EXPECT_EQ(key(ENTRY_KEY_RETURN), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_ENTRY_TEXT_TOO_LONG);
  EXPECT_TRUE(entry_in_progress(window_));
  EXPECT_EQ(kind_of(0, 0), CELL_EMPTY);
  pending_error = PendingError{};
}

TEST_F(EntryKeyTest, AFormulaTooLongToRecordIsEnteredAndTold) {
  // The source is 276 characters long: 6 + 150 + 8 + 110 + 2. Unlike a text that cannot be
  // recorded, the formula is entered all the same, giving 150 + 110 = 260, and the error only
  // tells that no statement was written.
  const std::string formula =
      "=LEN(\"" + std::string(150, 'a') + "\")+LEN(\"" + std::string(110, 'b') + "\")";
  type(formula);
  EXPECT_EQ(key(ENTRY_KEY_RETURN), 1);
  EXPECT_EQ(number_at(0, 0), 260);
  EXPECT_EQ(pending_error.pending_code, ERR_ENTRY_NOT_RECORDED);
  EXPECT_TRUE(recorded().empty());
  pending_error = PendingError{};
}

TEST_F(EntryKeyTest, TheReferenceBoxNamesTheCellPointer) {
  // Row 2 and column 1 count from 0, so the name is B3, with the column letter first.
  select_cell(2, 1);
  const LenString *text = tail_->entry.reference_text;
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(text + 1), text[0]), "B3");
}

TEST_F(EntryKeyTest, APressInTheEditLineStartsAnEntry) {
  // The rectangle holds top, left, bottom, right. The press lands half way down and three units
  // inside the left edge.
  const int32_t *r = tail_->layout.edit_text;
  entry_mouse_press(window_, (r[0] + r[2]) / 2, r[1] + 3, 0);
  entry_mouse_release(window_, (r[0] + r[2]) / 2, r[1] + 3, 0);
  EXPECT_TRUE(entry_in_progress(window_));
  key(ENTRY_KEY_ESCAPE);
  EXPECT_FALSE(entry_in_progress(window_));
}

TEST_F(EntryKeyTest, ReturnAfterAnUnchangedEntryEndsItAndMoves) {
  product_record.entry_options[0] = 1;
  type("3");
  key(ENTRY_KEY_RETURN);
  const int32_t *r = tail_->layout.edit_text;
  // Return has moved the pointer down to A2 after the 3, so A1 is selected again before its
  // contents are opened by the press.
  select_cell(0, 0);
  entry_mouse_press(window_, (r[0] + r[2]) / 2, r[1] + 3, 0);
  entry_mouse_release(window_, (r[0] + r[2]) / 2, r[1] + 3, 0);
  ASSERT_TRUE(entry_in_progress(window_));
  // Drops the statement that entered the 3, so that an empty recording afterwards means the
  // unchanged entry wrote nothing.
  recording_editor_clear(editor_);
  EXPECT_EQ(key(ENTRY_KEY_RETURN), 1);
  EXPECT_FALSE(entry_in_progress(window_));
  EXPECT_TRUE(recorded().empty()) << "nothing entered";
  EXPECT_EQ(pointer(), std::make_pair(1, 0));
}

TEST_F(EntryKeyTest, TheExtraModifierTypesReturnIntoTheText) {
  type("a");
  // The 1 here means the key was handled, not that the cell was written: the entry stays open and
  // A1 is still empty.
  EXPECT_EQ(key(ENTRY_KEY_RETURN, ENTRY_MOD_EXTRA), 1);
  EXPECT_TRUE(entry_in_progress(window_));
  EXPECT_EQ(kind_of(0, 0), CELL_EMPTY);
  key(ENTRY_KEY_ESCAPE);
}

// Both keys count as handled even when there is no text to edit, but they must not open an entry.
TEST_F(EntryKeyTest, BackspaceWithNothingTypedStartsNoEntry) {
  EXPECT_EQ(key(ENTRY_KEY_BACKSPACE), 1);
  EXPECT_EQ(key(ENTRY_KEY_DELETE), 1);
  EXPECT_FALSE(entry_in_progress(window_));
  type("ab");
  key(ENTRY_KEY_BACKSPACE);
  EXPECT_EQ(line_text(), "a") << "with an entry the key edits the text";
  key(ENTRY_KEY_ESCAPE);
}

// A text box tied to A1 that shows the cell and writes its text into it.
class EntryEditorTest : public EntryKeyTest {
 protected:
  void SetUp() override {
    EntryKeyTest::SetUp();
    editor_ = create_text_box(nullptr, nullptr);
    ASSERT_NE(editor_, nullptr);
    // The two link flags make A1 drive the box and let the box write its text back. The link is to
    // row 0 and column 0 of sheet 0.
    editor_->link_flags = CONTROL_LINK_DRIVEN | CONTROL_LINK_WRITES_TEXT;
    editor_->linked_sheet = editor_->linked_row = editor_->linked_column = 0;
  }
  void TearDown() override {
    // The window must stop using the box as its active text before the box is freed, or the base
    // fixture would close a window that points at freed memory.
    tail_->entry.active_text = tail_->entry.edit_line;
    control_free(&editor_);
    EntryKeyTest::TearDown();
  }
  // Hides the base fixture's member of the same name. Here it is the text box, while recorded()
  // and the base TearDown still use the recording window.
  ControlRecord *editor_ = nullptr;
};

TEST_F(EntryEditorTest, TheEditLineMirrorsAnInCellEditor) {
  entry_set_text(window_, "abc", editor_);
  EXPECT_EQ(tail_->entry.active_text, editor_);
  EXPECT_FALSE(sheetwin_entry_line_active(window_));
  EXPECT_EQ(line_text(), "abc");
  // The selection and the modified flag are changed in the box only. The sync has to carry both to
  // the edit line, which is not the active text.
  text_set_selection(&editor_->text, 1, 2, nullptr);
  editor_->text.flags |= TEXTF_MODIFIED;
  entry_sync_edit_line(window_);
  const TextEditState &line = tail_->entry.edit_line->text;
  EXPECT_EQ(line.sel_start, 1);
  EXPECT_EQ(line.sel_end, 2);
  EXPECT_NE(line.flags & TEXTF_MODIFIED, 0);
}

TEST_F(EntryEditorTest, AControlTakesTheTextOfTheCellThatDrivesIt) {
  type("12");
  key(ENTRY_KEY_RETURN);
  ctl_update_from_linked_cell(editor_, nullptr);
  const TextEditState &t = editor_->text;
  EXPECT_EQ(std::string(text_real_chars(&t), static_cast<size_t>(t.length)), "12");
  // From here the box is the control being typed into. A1 still holds 12, so a second update that
  // took the cell's text would bring the 12 back over the 9.
  tail_->entry.active_text = editor_;
  type("9");
  ctl_update_from_linked_cell(editor_, nullptr);
  EXPECT_EQ(std::string(text_real_chars(&t), static_cast<size_t>(t.length)), "9")
      << "not taken while it is typed into";
}

TEST_F(EntryKeyTest, ControlReturnRunsTheLineAndAFailingLineStays) {
  // Adds the one bit to the settings and leaves the others alone. TearDown puts the saved word
  // back.
  script_settings_word |= SCRIPT_SETTINGS_RUN_ENTRY_LINE;
  type("PUT 5 INTO B2");
  EXPECT_EQ(key(ENTRY_KEY_RETURN, ENTRY_MOD_CONTROL), 1);
  EXPECT_EQ(number_at(1, 1), 5);
  EXPECT_FALSE(entry_in_progress(window_));

  // A statement that fails must not lose what was typed: the line keeps its text, its modified
  // flag and its open entry, ready to be corrected.
  type("PUT INTO");
  key(ENTRY_KEY_RETURN, ENTRY_MOD_CONTROL);
  EXPECT_EQ(line_text(), "PUT INTO");
  EXPECT_TRUE(entry_in_progress(window_));
  EXPECT_NE(tail_->entry.edit_line->text.flags & TEXTF_MODIFIED, 0);
  pending_error = PendingError{};
}

// Selects A1:B2 and D4:D5 (the second current) with the pointer at A1.
class EntryWalkTest : public EntryKeyTest {
 protected:
  void SetUp() override {
    EntryKeyTest::SetUp();
    SheetSelection &sel = tail_->sel;
    sel.head = SelectionItem{};
    sel.head.kind = SEL_ITEM_CELLS;
    sel.head.first_row = 0, sel.head.last_row = 1, sel.head.first_column = 0,
    sel.head.last_column = 1;
    SelectionItem second{};
    second.kind = SEL_ITEM_CELLS;
    second.first_row = 3, second.last_row = 4, second.first_column = 3, second.last_column = 3;
    ASSERT_EQ(sel_list_add(&sel.head, &second), 1);
    // The head range A1:B2 is made current after the second range is added, so that the walk
    // starts in the range that holds the pointer.
    sel.current = &sel.head;
    tail_->view.pointer_row = 0;
    tail_->view.pointer_column = 0;
  }
  // Notes the pointer after each key, so the starting cell A1 is not in the result unless the walk
  // comes round to it.
  std::vector<std::pair<int, int>> walk(int k, int modifiers, int steps) {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < steps; i++) {
      key(k, modifiers);
      cells.push_back(pointer());
    }
    return cells;
  }
};

TEST_F(EntryWalkTest, TabWalksRowByRowThenTheNextRange) {
  // The two ranges hold six cells. The sixth step is back on A1 and the seventh repeats the first.
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 0}, {1, 1}, {3, 3},
                                                     {4, 3}, {0, 0}, {0, 1}};
  EXPECT_EQ(walk(ENTRY_KEY_TAB, 0, 7), expected);
}

TEST_F(EntryWalkTest, ReturnWalksColumnByColumn) {
  // Return goes down before it goes across: A2 comes before B1, then B2, and then the second
  // range.
  const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, 1}, {1, 1}, {3, 3}, {4, 3}};
  EXPECT_EQ(walk(ENTRY_KEY_RETURN, 0, 5), expected);
}

TEST_F(EntryWalkTest, ShiftTabFromTheFirstCellGoesToTheLastCellOfTheLastRange) {
  // Going backwards from A1 wraps to D5, the end of the last range. After D4 it enters the first
  // range by its last cell, B2.
  const std::vector<std::pair<int, int>> expected = {{4, 3}, {3, 3}, {1, 1}};
  EXPECT_EQ(walk(ENTRY_KEY_TAB, ENTRY_MOD_SHIFT, 3), expected);
}

// The 4 must land in A1, the cell the pointer was on when the key came. Were the pointer moved
// first, it would go to B1.
TEST_F(EntryWalkTest, TypedTextIsCommittedBeforeTheWalk) {
  type("4");
  key(ENTRY_KEY_TAB);
  EXPECT_EQ(number_at(0, 0), 4);
  EXPECT_EQ(pointer(), std::make_pair(0, 1));
}

}  // namespace
