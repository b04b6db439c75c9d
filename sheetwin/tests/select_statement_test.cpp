// The selection statement in a worksheet window: references, lists and
// their sheets, cells of a kind joined into rectangles, the search that
// does not wrap, go to, objects, setting the selection aside and back; and
// the selection written back as statements for the recorder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/tests/script_text_fixture.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/product_record.h"
#include "foundation/tests/pstr_util.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/text_edit.h"
#include "script/recorder.h"
#include "script/run_script.h"
#include "script/script_window.h"
#include "sheet/cell_storage.h"
#include "sheet/draw_object.h"
#include "sheet/sheets.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/select_record.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/recording_editor.h"

namespace {

// Runs selection statements in a worksheet window with two sheets and compares the resulting
// selection list and cell pointer with short text forms. The recording tests go the other way:
// they turn a selection into statement text and, in some cases, run that text to see whether it
// selects the same again. Most tests set a known selection before each statement, since the
// statements build on what is selected or on where the pointer stands. Tests that write into the
// selection or the focus by hand put a plain state back before teardown.
class SelectStatementTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    lay_out_two_sheets();
  }
  void TearDown() override {
    // A non-null editor_ means that record() got far enough to need undoing. The recorder lets go
    // of the editor before it is closed, and the mode word is put back last.
    if (editor_ != nullptr) {
      recorder_set_window(0, nullptr);
      recording_editor_close(editor_);
      product_record.mode_word = saved_mode_;
    }
    sheetwin_switch_sheet_temp(nullptr, -1);
    SheetCommandTest::TearDown();
  }

  // Turns zero-based row and column into a cell name: row 3, column 1 gives "B4". One letter is
  // all it makes, so columns have to lie between 0 and 25.
  static std::string cell_name(int row, int column) {
    return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
  }
  // The selection as "A1:B2" per cell range and "#id" per object.
  std::vector<std::string> selection() const {
    // An empty item adds nothing, so an empty selection compares equal to an empty list. A kind
    // the tests do not expect shows up as "kind n" and fails the comparison instead of vanishing.
    std::vector<std::string> items;
    for (const SelectionItem *i = sheetwin_selection(window_); i != nullptr; i = i->next) {
      if (i->kind == SEL_ITEM_CELLS)
        items.push_back(cell_name(i->first_row, i->first_column) + ":" +
                        cell_name(i->last_row, i->last_column));
      else if (i->kind == SEL_ITEM_OBJECT)
        items.push_back("#" + std::to_string(static_cast<const DrawObject *>(i->object)->id));
      else if (i->kind != SEL_ITEM_EMPTY)
        items.push_back("kind " + std::to_string(i->kind));
    }
    return items;
  }
  std::string pointer() const {
    int16_t row = 0, column = 0;
    sheetwin_cell_pointer(window_, &row, &column);
    return cell_name(row, column);
  }
  int run(const std::string &statement) {
    // Reset for every statement, so that a code left by an earlier case is not taken for this
    // one's.
    pending_error = PendingError{};
    return run_script_text_ex(statement.c_str(), 1);
  }
  // Starts recording into an editor of its own. Callers wrap it in ASSERT_NO_FATAL_FAILURE, since
  // an assertion in here only leaves this function and the test would run on without a recorder.
  void record() {
    // Saved before it is changed; the teardown writes it back.
    saved_mode_ = product_record.mode_word;
    product_record.mode_word = 1;
    editor_ = recording_editor_open();
    ASSERT_NE(editor_, nullptr);
    recorder_set_window(1, editor_);
    ASSERT_TRUE(win_records_actions(window_));
  }

  WindowRecord *editor_ = nullptr;
  uint16_t saved_mode_ = 0;
};

// A statement and what it should leave behind. Not every test looks at all the fields: the one on
// objects compares the selection alone, so its entries leave the pointer empty.
struct StatementCase {
  const char *statement;
  std::vector<std::string> selected;
  const char *pointer;
  int error;  // 0: result 1
};

TEST_F(SelectStatementTest, ReferencesReplaceOrAddRanges) {
  // With several ranges the pointer goes to the first cell of the last one: A1..B2, D4, C7..C9
  // ends at C7. The cases with MORE keep E5, the range set before each statement, at the front of
  // the list.
  const StatementCase cases[] = {
      {"SELECT B2..C4", {"B2:C4"}, "B2", 0},
      {"SELECT A1..B2, D4, C7..C9", {"A1:B2", "D4:D4", "C7:C9"}, "C7", 0},
      {"SELECT MORE D4", {"E5:E5", "D4:D4"}, "D4", 0},
      {"SELECT CURRENT CELL", {"E5:E5"}, "E5", 0},
      {"SELECT GOTO C9", {"C9:C9"}, "C9", 0},
      {"SELECT STILL B1", {"B1:B1"}, "B1", 0},
      // Add mode takes nothing from another sheet.
      {"SELECT MORE Second!A1", {"E5:E5"}, "E5", 1396},
      {"SELECT Sheet1!A1..Second!B2", {}, "E5", 1396},
      {"SELECT WINDOW \"No such window\"", {}, "E5", ERR_BAD_DOCUMENT_NAME},
  };
  for (const StatementCase &c : cases) {
    SCOPED_TRACE(c.statement);
    select({bounds("E5", "E5")});
    // Row 4, column 4 is E5, the same cell as the selection, which is what CURRENT CELL is
    // expected to give.
    sheetwin_set_cell_pointer(window_, 4, 4);
    // Each case starts from the top: a go-to may have scrolled.
    tail_->layout.rows.scroll_index = tail_->layout.columns.scroll_index = 0;
    const int result = run(c.statement);
    EXPECT_EQ(result, c.error == 0 ? 1 : 0);
    EXPECT_EQ(pending_error.pending_code, c.error);
    // Failing statements are judged by result and error code alone.
    if (c.error == 0) {
      EXPECT_EQ(selection(), c.selected);
      EXPECT_EQ(pointer(), c.pointer);
    }
  }
}

TEST_F(SelectStatementTest, ReplacingWithAnotherSheetsRangeShowsThatSheet) {
  EXPECT_EQ(run("SELECT Second!B3"), 1);
  // The window showed the first sheet before; a replacing reference to another sheet has to switch
  // it, or B3 would be marked on the wrong one.
  EXPECT_EQ(sheetwin_shown_sheet(window_), doc_->sheets[1].sheet_id);
  EXPECT_EQ(selection(), std::vector<std::string>{"B3:B3"});
}

TEST_F(SelectStatementTest, CellsOfAKindBecomeTheRepaintListsRectangles) {
  // Errors in an L: a column and a foot; numbers around them.
  for (const char *name : {"B2", "B3", "B4", "C4", "D4"}) enter(name, "=1/0");
  for (const char *name : {"A1", "C2", "D6"}) enter(name, "7");
  enter("E1", "text");
  recalc();
  // ERRORS and FORMULAS give the same ranges because the =1/0 cells are the only formulas here.
  // The WHERE case gives B4:D4 and not all of row 4, so empty cells such as A4 are not tested for
  // a match.
  const StatementCase cases[] = {
      {"SELECT CELLS ERRORS", {"B2:B3", "B4:D4"}, "B2", 0},
      {"SELECT CELLS NUMBERS", {"A1:A1", "C2:C2", "D6:D6"}, "A1", 0},
      {"SELECT CELLS TEXTS", {"E1:E1"}, "E1", 0},
      {"SELECT CELLS FORMULAS", {"B2:B3", "B4:D4"}, "B2", 0},
      {"SELECT MORE CELLS TEXTS", {"F6:F6", "E1:E1"}, "E1", 0},
      {"SELECT CELLS WHERE ROW() = 4", {"B4:D4"}, "B4", 0},
  };
  for (const StatementCase &c : cases) {
    SCOPED_TRACE(c.statement);
    select({bounds("F6", "F6")});
    EXPECT_EQ(run(c.statement), 1);
    EXPECT_EQ(selection(), c.selected);
    EXPECT_EQ(pointer(), c.pointer);
    // Selecting by kind must not leave the matched cells marked as changed.
    EXPECT_EQ(slot("B2")->marks & CELL_MARK_CHANGED, 0);
  }
}

TEST_F(SelectStatementTest, FindGoesForwardWithoutWrapping) {
  enter("B2", "7");
  enter("A3", "note");
  enter("C3", "7");
  enter("A5", "=C3*2");
  recalc();
  struct Case {
    const char *from;
    const char *statement;
    const char *found;  // null: error 1273
  };
  // The search runs row by row and begins after the starting cell: from B2, which holds 7 itself,
  // it goes on to C3. From C3 the only other 7 lies behind, so it fails rather than wrap. "NO"
  // finds "note" and "c3" finds =C3*2, so part of the text is enough and case does not count.
  // COLUMN() = 3 passes over the empty C1 and C2.
  const Case cases[] = {
      {"A1", "SELECT NEXT 7", "B2"},
      {"B2", "SELECT NEXT 7", "C3"},
      {"C3", "SELECT NEXT 7", nullptr},
      {"A1", "SELECT NEXT TEXT \"NO\"", "A3"},
      {"A1", "SELECT NEXT FORMULA \"c3\"", "A5"},
      {"A1", "SELECT NEXT WHERE COLUMN() = 3", "C3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.statement);
    sheetwin_set_cell_pointer(window_, row_of(c.from), column_of(c.from));
    // The window's pointer, the current row and column and the selection are all set to the same
    // cell, so they agree on where the search starts.
    current_row = static_cast<int16_t>(row_of(c.from));
    current_column = static_cast<int16_t>(column_of(c.from));
    select({bounds(c.from, c.from)});
    const int result = run(c.statement);
    if (c.found == nullptr) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(pending_error.pending_code, 1273);
      continue;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(selection(), std::vector<std::string>{std::string(c.found) + ":" + c.found});
  }
}

TEST_F(SelectStatementTest, ObjectsByNumberOrNameAlsoOnOtherSheets) {
  // The second object lies on the other sheet, so finding it has to change the sheet shown.
  add_object(0, OBJECT_LINE, 3, "Arrow", 2, 1);
  add_object(1, OBJECT_LINE, 8, "Far", 6, 3);
  // A number with a fraction is cut, not rounded: 3.7 finds object 3. Names are matched without
  // regard to case.
  const StatementCase cases[] = {
      {"SELECT OBJECT 3", {"#3"}, "", 0},
      {"SELECT OBJECT \"arrow\"", {"#3"}, "", 0},
      {"SELECT OBJECT 3.7", {"#3"}, "", 0},
      {"SELECT OBJECT \"far\"", {"#8"}, "", 0},
  };
  for (const StatementCase &c : cases) {
    SCOPED_TRACE(c.statement);
    // Each case starts on the first sheet, whatever sheet the one before it ended on.
    ASSERT_EQ(sheetwin_switch_sheet(window_, 0, 0), 1);
    select({bounds("E5", "E5")});
    EXPECT_EQ(run(c.statement), 1);
    EXPECT_EQ(selection(), c.selected);
  }
  // The last case found its object on the second sheet, so that sheet is left showing.
  EXPECT_EQ(sheetwin_shown_sheet(window_), doc_->sheets[1].sheet_id);
  // No such object: the replaced selection stays empty, and no error.
  ASSERT_EQ(sheetwin_switch_sheet(window_, 0, 0), 1);
  run("SELECT OBJECT 77");
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(selection(), std::vector<std::string>{});
}

TEST_F(SelectStatementTest, SetAsideThenRestoreGivesTheUsersSelectionBack) {
  select({bounds("B2", "C3")});
  sheetwin_set_cell_pointer(window_, 2, 2);
  EXPECT_EQ(run("SELECT TEMPORARY D7"), 1);
  EXPECT_EQ(selection(), std::vector<std::string>{"D7:D7"});
  // Adds to the temporary selection and must not set it aside in turn; otherwise RESTORE would
  // bring back D7 instead of B2:C3.
  EXPECT_EQ(run("SELECT TEMPORARY MORE E8"), 1);
  EXPECT_EQ(selection(), std::vector<std::string>({"D7:D7", "E8:E8"}));
  EXPECT_EQ(run("SELECT RESTORE"), 1);
  EXPECT_EQ(selection(), std::vector<std::string>{"B2:C3"});
  // The pointer was at row 2, column 2 before, and it returns together with the selection.
  EXPECT_EQ(pointer(), "C3");
}

// A selection set aside and never restored by the script comes back when
// a window becomes current; paints only queue their areas until then.
TEST_F(SelectStatementTest, ASelectionSetAsideComesBackWhenAWindowBecomesCurrent) {
  // The second statement is tried with nothing set aside beforehand, so MORE on its own has to
  // save the user's selection too.
  for (const char *statement : {"SELECT TEMPORARY D7", "SELECT TEMPORARY MORE E8"}) {
    SCOPED_TRACE(statement);
    select({bounds("B2", "C3")});
    sheetwin_set_cell_pointer(window_, 2, 2);
    EXPECT_EQ(run(statement), 1);
    EXPECT_TRUE(sheetwin_has_saved_selection(window_));
    EXPECT_NE(paint_extra_flags & PAINT_DEFER, 0);
    // Stands in for the user coming back to a window; no RESTORE has been run up to here.
    win_set_current(WIN_REACTIVATE);
    EXPECT_FALSE(sheetwin_has_saved_selection(window_));
    EXPECT_EQ(paint_extra_flags & PAINT_DEFER, 0);
    EXPECT_EQ(selection(), std::vector<std::string>{"B2:C3"});
    EXPECT_EQ(pointer(), "C3");
  }
  // Nothing set aside: becoming current changes no selection.
  select({bounds("A1", "A1")});
  win_set_current(WIN_REACTIVATE);
  EXPECT_EQ(selection(), std::vector<std::string>{"A1:A1"});
}

TEST_F(SelectStatementTest, RecordedTextReplaysAsTheSameSelection) {
  add_object(0, OBJECT_LINE, 3, "Arrow", 2, 1);
  const char *const statements[] = {
      "SELECT B2..C4",
      "SELECT A1..B2, D4, C7..C9",
      "SELECT OBJECT 3",
      "SELECT CELLS TEXTS",
  };
  // Gives the CELLS TEXTS statement a cell to find.
  enter("E1", "text");
  for (const char *statement : statements) {
    SCOPED_TRACE(statement);
    ASSERT_EQ(run(statement), 1);
    const std::vector<std::string> made = selection();
    char text[SELECT_RECORD_SIZE];
    ASSERT_EQ(select_record_text(window_, text, sizeof text), 1);
    // Moves the selection away, so a replay that did nothing would be noticed. The first recorded
    // line also has to replace this range, or H9 would remain in the list.
    select({bounds("H9", "H9")});
    // Each recorded line runs as a statement of its own.
    std::string all = text;
    // Cuts the text at carriage returns. For "a\rb" the first round runs "a" and sets start to 2;
    // the second finds no further return, takes the rest, "b", and leaves the loop.
    for (size_t start = 0; start <= all.size();) {
      const size_t end = all.find('\r', start);
      const std::string line = all.substr(start, end - start);
      EXPECT_EQ(run(line), 1) << line;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    EXPECT_EQ(selection(), made) << text;
  }
}

// Page parts and an empty selection are recorded as their own words.
TEST_F(SelectStatementTest, PagePartsAndNothingAreRecordedByTheirWords) {
  struct Case {
    int16_t kind;
    const char *recorded;
  } const cases[] = {
      {SEL_ITEM_EMPTY, "SELECT CURRENT CELL"}, {SEL_ITEM_FOOTER, "SELECT FOOTER"},
      {SEL_ITEM_HEADER, "SELECT HEADER"},      {SEL_ITEM_FRAME, "SELECT FRAME"},
      {SEL_ITEM_TITLES, "SELECT TITLES"},      {SEL_ITEM_TITLE_LINES, "SELECT TITLE LINES"},
  };
  for (const Case &c : cases) {
    select({bounds("E5", "E5")});
    // Only the kind of the first item is changed, so the words recorded depend on the kind and not
    // on the cell range still stored beside it.
    tail_->sel.head.kind = c.kind;
    char text[SELECT_RECORD_SIZE];
    ASSERT_EQ(select_record_text(window_, text, sizeof text), 1) << c.recorded;
    EXPECT_STREQ(text, c.recorded);
  }
  // Puts an ordinary cell range back in place of the kind written by hand.
  select({bounds("E5", "E5")});
}

// A part selected inside an object is recorded as the object's number and
// the part's words, counted from 1 where the part is counted from 0; a
// part of no known sub-kind is the chart area.
TEST_F(SelectStatementTest, ObjectPartsAreRecordedByTheirWords) {
  DrawObject *object = add_object(0, OBJECT_LINE, 3, "Arrow", 2, 1);
  // The number is not handled alike for all parts: a series is written with its index as it
  // stands, 2 giving "Series 2", while axes and points add one, so 0 gives "Axis 1" and 4 gives
  // "Point 5". Sub-kind 9 falls back to the same words as 5.
  struct Case {
    int16_t sub_kind;
    int16_t index;
    const char *recorded;
  } const cases[] = {
      {1, 0, "SELECT OBJECT 3 PART \"Title\""},      {2, 0, "SELECT OBJECT 3 PART \"Legend\""},
      {3, 0, "SELECT OBJECT 3 PART \"Plot area\""},  {4, 2, "SELECT OBJECT 3 PART \"Series 2\""},
      {5, 0, "SELECT OBJECT 3 PART \"Chart area\""}, {6, 0, "SELECT OBJECT 3 PART \"Axis 1\""},
      {7, 4, "SELECT OBJECT 3 PART \"Point 5\""},    {8, 0, "SELECT OBJECT 3 PART \"Footnote\""},
      {9, 0, "SELECT OBJECT 3 PART \"Chart area\""},
  };
  for (const Case &c : cases) {
    select({bounds("E5", "E5")});
    // Filled in by hand after the select, which has just set the item up as a cell range. The
    // object pointer is only borrowed from the sheet.
    SelectionItem &item = tail_->sel.head;
    item.kind = SEL_ITEM_OBJECT_PART;
    item.object = object;
    item.sub_kind = c.sub_kind;
    item.part_index = c.index;
    char text[SELECT_RECORD_SIZE];
    ASSERT_EQ(select_record_text(window_, text, sizeof text), 1) << c.recorded;
    EXPECT_STREQ(text, c.recorded);
  }
  // Takes the borrowed object out of the selection before teardown.
  select({bounds("E5", "E5")});
}

TEST_F(SelectStatementTest, SelectionsInARowLeaveOneRecordedSelection) {
  ASSERT_NO_FATAL_FAILURE(record());
  select({bounds("B2", "C3")});
  // This selection leaves no line behind, because the next one is recorded straight after it and
  // takes its place.
  sheetwin_record_selection();
  select({bounds("A1", "A1"), bounds("D4", "E5")});
  sheetwin_record_selection();
  // Two ranges become two lines: the first replaces, the second adds with MORE. Both lines count
  // as one selection.
  EXPECT_EQ(recording_editor_lines(editor_),
            std::vector<std::string>({"SELECT SHEET1!A1", "SELECT MORE SHEET1!D4..E5"}));
  // Another statement in between ends the run, so the next selection is added below it and the
  // earlier lines stay.
  recorder_append("BEEP", 0);
  select({bounds("B2", "B2")});
  sheetwin_record_selection();
  EXPECT_EQ(recording_editor_lines(editor_),
            std::vector<std::string>(
                {"SELECT SHEET1!A1", "SELECT MORE SHEET1!D4..E5", "BEEP", "SELECT SHEET1!B2"}));
}

TEST_F(SelectStatementTest, RecordedPartNamesAreOneStringLiteral) {
  struct Case {
    const char *name;
    const char *text;
  };
  // Each quote inside a name is doubled, so Q"1" is written as Q""1"" and the literal ends only at
  // the final quote. An empty name still gives a pair of quotes.
  const Case cases[] = {
      {"Sales", "OBJECT 4 PART \"Sales\""},
      {"Q\"1\"; BEEP", "OBJECT 4 PART \"Q\"\"1\"\"; BEEP\""},
      {"", "OBJECT 4 PART \"\""},
  };
  for (const Case &c : cases) {
    char text[SELECT_RECORD_SIZE];
    ASSERT_EQ(select_record_part_text(4, pstr_temp(c.name), text, sizeof text), 1);
    EXPECT_STREQ(text, c.text);
  }
  // The part's name is an argument of its own: the statement selects the
  // object and runs nothing else.
  add_object(0, OBJECT_LINE, 4, "", 1, 1);
  char text[SELECT_RECORD_SIZE];
  // Were the quotes not doubled, the literal would end after x and the rest would run as
  // statements, leaving H9:H9 selected instead of object 4.
  ASSERT_EQ(select_record_part_text(4, pstr_temp("x\" : SELECT GOTO H9 : \""), text, sizeof text),
            1);
  EXPECT_EQ(run(std::string("SELECT ") + text), 1);
  EXPECT_EQ(selection(), std::vector<std::string>{"#4"});
}

// A range selected without scrolling keeps the cell pointer at or past
// the window's scroll position.
TEST_F(SelectStatementTest, ThePointerStaysAtTheScrollPosition) {
  tail_->layout.rows.scroll_index = 10;
  tail_->layout.columns.scroll_index = 2;
  // B2 is row 1, column 1, above and left of the scroll position at row 10, column 2. The
  // selection stays B2, while the pointer is moved up to 10 and 2, which is C11.
  EXPECT_EQ(run("SELECT STILL B2"), 1);
  EXPECT_EQ(selection(), std::vector<std::string>{"B2:B2"});
  EXPECT_EQ(pointer(), "C11");
}

// In a script editor SELECT ALL takes the whole text and the kept
// selection is shown again; a focused text box in the worksheet takes
// SELECT ALL too.
TEST_F(SelectStatementTest, TextWindowsAndFocusedTextTakeTheirOwnSelections) {
  ScriptObject *script = new_source_script("L1\rL2\r");
  ASSERT_EQ(script_open_window(nullptr, nullptr, nullptr, &script, 0x100a, nullptr, 7, 0, ~0u), 1);
  WindowRecord *editor = scriptwin_of_script(script);
  ASSERT_NE(editor, nullptr);
  ControlRecord *box = scriptwin_text_box(editor);
  ASSERT_NE(box, nullptr);
  WindowRecord *saved_current = current_window;
  // select_command is called directly here, without a script run around it, so the current window
  // is set by hand to the editor it should work on.
  current_window = editor;
  const uint8_t all[] = {1, 0}, kept[] = {1, 7};
  EXPECT_EQ(select_command(all, WINDOW_KIND_SCRIPT_EDITOR), 1);
  EXPECT_EQ(box->text.sel_start, 0);
  EXPECT_EQ(box->text.sel_end, box->text.length);
  // A selection smaller than the whole text, so the second command can be told apart from one that
  // selects everything again.
  text_set_selection(&box->text, 1, 2, nullptr);
  EXPECT_EQ(select_command(kept, WINDOW_KIND_SCRIPT_EDITOR), 1);
  EXPECT_EQ(box->text.sel_start, 1);
  EXPECT_EQ(box->text.sel_end, 2);
  // Put back before the editor is destroyed, or current_window would be left pointing at a window
  // that is gone.
  current_window = saved_current;
  scriptwin_destroy(editor);
  script_release(&script);
  // The worksheet's focused text box.
  ControlRecord *field = create_text_box(nullptr, nullptr);
  ASSERT_NE(field, nullptr);
  const int32_t twips[4] = {0, 0, 300, 1200};
  ASSERT_EQ(ctl_add(window_, field, twips), 1);
  ASSERT_EQ(text_set_text(&field->text, "hello", 5, nullptr), 1);
  // The focus is what turns SELECT ALL from the cells to the text: the same statement then takes
  // characters 0 to 5 of "hello".
  window_->controls.focus = field;
  EXPECT_EQ(run("SELECT ALL"), 1);
  EXPECT_EQ(field->text.sel_start, 0);
  EXPECT_EQ(field->text.sel_end, 5);
  // Cleared so that no focus is left on the field when teardown starts.
  window_->controls.focus = nullptr;
}

}  // namespace
