// Sheets of a document: making, inserting, deleting, moving, renaming and
// finding sheets, with ids that stay put and positions that follow the tabs.
#include "sheet/sheets.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/new_document.h"
#include "sheet/page_setup.h"
#include "sheet/sheet_view.h"
#include "sheet/view_hooks.h"

namespace {

// The windows asked to switch their sheet, in turn, and to which position.
std::vector<std::pair<WindowRecord *, int>> switched_windows;

// Stands in for the hook that switches a window's sheet. It notes each call in switched_windows
// and returns 1 without changing the view, so a test can compare the order of the calls and the
// positions asked for. The list is shared by the whole program, so a test clears it before use.
int record_switch(SheetView *view, int position, int) {
  switched_windows.emplace_back(view->window, position);
  return 1;
}

// Gives each test documents of its own and puts back the five globals the tests change: the sheet
// template, its pending flag, the default sheet count, the default font size and the current
// document. Documents are created through make() or pushed onto made_ by hand; either way TearDown
// frees them.
class SheetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
  }

  void SetUp() override {
    saved_template_ = sheet_template;
    saved_pending_ = sheet_template_pending;
    saved_count_ = doc_default_sheets;
    saved_font_ = app_default_font_points;
    saved_current_ = current_document;
    // Each test starts with the template pending, whatever an earlier test left behind.
    sheet_template_pending = 1;
  }

  void TearDown() override {
    // The documents go before the globals are restored. current_document may still point at one of
    // them here, and the last line of TearDown is what keeps later tests from seeing a freed
    // document as current.
    for (WorksheetDocument *d : made_) doc_free(d, 1);
    sheet_template = saved_template_;
    sheet_template_pending = saved_pending_;
    doc_default_sheets = saved_count_;
    app_default_font_points = saved_font_;
    current_document = saved_current_;
  }

  // A new document with sheets named `names` (Sheet1.. when none given),
  // current.
  WorksheetDocument *make(int count, const std::vector<std::string> &names = {}) {
    WorksheetDocument *d = doc_new_worksheet(pstr_temp("Book"), 1, 0, 0, count);
    EXPECT_NE(d, nullptr);
    // Recorded before the renames, so the document is freed even when one of them fails.
    made_.push_back(d);
    for (size_t i = 0; i < names.size(); i++) {
      // The loop index serves as a sheet id, which holds because a fresh document numbers its ids
      // 0, 1, 2 in tab order. A shorter names list leaves the remaining sheets with their default
      // names.
      EXPECT_EQ(sheet_rename(d, static_cast<int>(i), pstr_temp(names[i]), 0), 1) << names[i];
    }
    // Renaming marks the document as modified, so the flag is cleared to let a test see the effect
    // of its own calls alone.
    d->modified = 0;
    current_document = d;
    return d;
  }

  // Names in tab order.
  static std::vector<std::string> tabs(const WorksheetDocument *d) {
    std::vector<std::string> out;
    for (int p = 0; p < d->sheet_count; p++) out.push_back(from_pstr(sheet_name_at(d, p)));
    return out;
  }

  // Every record's index entry points back at its position.
  static void expect_consistent(const WorksheetDocument *d) {
    // Follows each record to its id and from there back to the position. The id is checked against
    // sheet_index_count, not sheet_count, because the index keeps its length when a sheet is
    // deleted: with ids 0 and 2 left of three, id 2 is valid although two tabs remain. The bounds
    // are asserted first, so a bad id stops the helper before it reads outside the index.
    for (int p = 0; p < d->sheet_count; p++) {
      int id = d->sheets[p].sheet_id;
      ASSERT_GE(id, 0);
      ASSERT_LT(id, d->sheet_index_count);
      EXPECT_EQ(d->sheet_index[id].position, p) << "id " << id;
    }
  }

  // Owns the documents. A test that gets one from doc_new_record must add it here, or it is not
  // freed.
  std::vector<WorksheetDocument *> made_;
  SheetRecord saved_template_{};
  int saved_pending_ = 1;
  int32_t saved_count_ = 10, saved_font_ = 12;
  WorksheetDocument *saved_current_ = nullptr;
};

TEST_F(SheetsTest, NewDocumentGetsDefaultSheets) {
  WorksheetDocument *d = make(doc_default_sheet_count());
  ASSERT_EQ(d->sheet_count, 10);
  EXPECT_EQ(d->sheet_index_count, 10);
  EXPECT_EQ(d->current_sheet, 0);
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(from_pstr(sheet_name(d, i)), "Sheet" + std::to_string(i + 1));
    EXPECT_EQ(d->sheets[i].sheet_id, i);
    EXPECT_EQ(d->sheet_index[i].untouched, 1);
    EXPECT_EQ(from_pstr(d->sheet_index[i].setup_name), "Default");
    // A sheet without cells has its last row at -1, just before row 0, while its area reaches up
    // to index 0x7fff.
    EXPECT_EQ(d->sheets[i].last_row, -1);
    EXPECT_EQ(d->sheets[i].area.last_row, 0x7fff);
  }
  // The current sheet's settings are in the document.
  EXPECT_EQ(d->column_widths, d->sheets[0].column_widths);
  // The document holds the same pointer as the current sheet's record, not a second list. The two
  // runs are the heading at index -1 and one run for all the other columns.
  EXPECT_EQ(d->column_width_count, 2);
}

TEST_F(SheetsTest, SizeListsFollowTheDefaultFont) {
  // The expected sizes agree with integer arithmetic on the font size: columns 1400 * points / 12
  // + 80, the heading column 700 * points / 12 + 80, rows points * 20 + 40. At 10 points that is
  // 1166 + 80 = 1246, 583 + 80 = 663 and 200 + 40 = 240.
  struct Case {
    int points, header, column, row;
  } cases[] = {{12, 780, 1480, 280}, {10, 663, 1246, 240}};
  for (const Case &c : cases) {
    // Set before make(), since the lists are built when the document is. The second round shows
    // that the sizes of the first document do not carry over to the next.
    app_default_font_points = c.points;
    WorksheetDocument *d = make(1);
    const SheetRecord &r = d->sheets[0];
    ASSERT_EQ(r.column_width_count, 2);
    EXPECT_EQ(r.column_widths[0].last, -1);
    EXPECT_EQ(r.column_widths[0].size, c.header) << c.points;
    EXPECT_EQ(r.column_widths[1].last, 0x7fff);
    EXPECT_EQ(r.column_widths[1].size, c.column) << c.points;
    EXPECT_EQ(r.row_heights[0].size, c.row);
    EXPECT_EQ(r.row_heights[1].size, c.row);
  }
}

TEST_F(SheetsTest, InsertNamesAndRefusals) {
  WorksheetDocument *d = make(3, {"Sales", "Costs", "Plan"});
  struct Case {
    std::string name;
    int ok;
  } cases[] = {
      {"sales", 0},               // taken in other letter case
      {std::string(33, 'x'), 0},  // too long
      {std::string(32, 'x'), 1},  // the longest name
      {"New", 1},
  };
  // Each insertion goes to position 1, so a later sheet ends up to the left of an earlier one:
  // "New" stands before the 32 letter name although it was added after it. A refused name leaves
  // the tabs as they were.
  for (const Case &c : cases)
    EXPECT_EQ(sheet_insert(current_document, 1, pstr_temp(c.name)), c.ok) << c.name;
  // Positions run from 0 to sheet_count inclusive, so -1 and sheet_count + 1 are refused. A null
  // name is refused too, unlike an empty one, which asks for a numbered name.
  EXPECT_EQ(sheet_insert(current_document, -1, pstr_temp("A")), 0);
  EXPECT_EQ(sheet_insert(current_document, d->sheet_count + 1, pstr_temp("A")), 0);
  EXPECT_EQ(sheet_insert(current_document, 0, nullptr), 0);
  EXPECT_EQ(tabs(d),
            (std::vector<std::string>{"Sales", "New", std::string(32, 'x'), "Costs", "Plan"}));
  expect_consistent(d);
  EXPECT_EQ(d->modified, 1);
  // Id 4 is "New": the first three sheets took 0 to 2, the 32 letter name took 3, and the refused
  // insertions used up no id. An inserted sheet counts as untouched.
  EXPECT_EQ(d->sheet_index[4].untouched, 1);
  // At the end.
  EXPECT_EQ(sheet_insert(current_document, d->sheet_count, pstr_temp("Last")), 1);
  EXPECT_EQ(tabs(d).back(), "Last");
  expect_consistent(d);
}

TEST_F(SheetsTest, InsertWithEmptyNameNumbersByIndexCountAndReusesFreedIds) {
  WorksheetDocument *d = make(3);
  ASSERT_EQ(sheet_delete(nullptr, current_document, 1), 1);  // id 1 gone, its name freed
  // The number in the name is the index count plus one, not the number of tabs and not the id. Two
  // tabs remain, but the index still has three entries, so the name is Sheet4 while the sheet
  // fills the free entry 1 and the index does not grow.
  ASSERT_EQ(sheet_insert(current_document, 0, pstr_temp("")), 1);
  EXPECT_EQ(from_pstr(sheet_name_at(d, 0)), "Sheet4");
  EXPECT_EQ(d->sheets[0].sheet_id, 1);  // the freed id is taken again
  EXPECT_EQ(d->sheet_index_count, 3);
  expect_consistent(d);
}

TEST_F(SheetsTest, DeleteKeepsIdsAndMovesCurrentSheet) {
  WorksheetDocument *d = make(3, {"A", "B", "C"});
  // With three sheets the last valid position is 2, so 3 is refused just like -1.
  EXPECT_EQ(sheet_delete(nullptr, current_document, 3), 0);
  EXPECT_EQ(sheet_delete(nullptr, current_document, -1), 0);
  ASSERT_EQ(sheet_delete(nullptr, current_document, 0), 1);  // the current sheet
  EXPECT_EQ(tabs(d), (std::vector<std::string>{"B", "C"}));
  // The current sheet is kept as an id. With A gone its right-hand neighbour B, id 1, takes over,
  // and the document's lists now come from B's record, which has moved to position 0.
  EXPECT_EQ(d->current_sheet, 1);
  EXPECT_EQ(d->column_widths, d->sheets[0].column_widths);
  // Names and positions are looked up by id here. A deleted id gives a null name and position -1,
  // and the ids after it are not shifted.
  EXPECT_EQ(sheet_name(d, 0), nullptr);
  EXPECT_EQ(sheet_position(d, 0), -1);
  EXPECT_EQ(sheet_find_by_name(d, pstr_temp("A")), -1);
  // The search ignores letter case and returns the id: C is now the second tab, yet the answer is
  // still 2.
  EXPECT_EQ(sheet_find_by_name(d, pstr_temp("c")), 2);
  expect_consistent(d);
  // The argument is a position. Position 1 is C with id 2; taken as an id it would have removed B.
  ASSERT_EQ(sheet_delete(nullptr, current_document, 1), 1);
  EXPECT_EQ(sheet_delete(nullptr, current_document, 0), 0);  // the only sheet stays
  EXPECT_EQ(tabs(d), (std::vector<std::string>{"B"}));
}

// The views of the document are walked, not the windows: each window
// showing the deleted sheet moves to its right-hand neighbour, the one
// the command came from last; a view on another sheet, or without a
// window, is left alone.
TEST_F(SheetsTest, DeletingAShownSheetSwitchesTheWindowsShowingItTheCommandingOneLast) {
  WorksheetDocument *d = make(3, {"A", "B", "C"});
  int stand_ins[3];  // windows are opaque to the model: any address will do
  WindowRecord *windows[3];
  for (int i = 0; i < 3; i++) windows[i] = reinterpret_cast<WindowRecord *>(&stand_ins[i]);
  const int b = d->sheets[1].sheet_id;
  SheetView views[4]{};
  const struct {
    WindowRecord *window;
    int shown;
  } shown[4] = {
      {windows[0], b}, {windows[1], b}, {windows[2], d->sheets[2].sheet_id}, {nullptr, b}};
  for (int i = 0; i < 4; i++) {
    views[i].window = shown[i].window;
    // A view remembers the sheet it shows by id, so the ids are read from the records and not
    // written as tab positions.
    views[i].shown_sheet = static_cast<int16_t>(shown[i].shown);
    sheet_view_link(&views[i], d);
  }
  // The whole hook table is saved and put back after the deletion, so the recording hook does not
  // stay installed for later tests.
  const ViewHooks saved_view = view_hooks;
  view_hooks.switch_sheet = record_switch;
  switched_windows.clear();

  // The first argument is the view the command came from, here the one of windows[0], which is why
  // that window is expected last.
  ASSERT_EQ(sheet_delete(&views[0], d, 1), 1);
  // The position passed to the hook is the one before the deletion: C is still at 2 when the
  // windows switch and moves to 1 once B is gone. The hook therefore has to run while the deleted
  // sheet is still in the list.
  const std::vector<std::pair<WindowRecord *, int>> expected = {{windows[1], 2}, {windows[0], 2}};
  EXPECT_EQ(switched_windows, expected);
  EXPECT_EQ(tabs(d), (std::vector<std::string>{"A", "C"}));

  view_hooks = saved_view;
  // The views live on the stack and the document outlives this function, so they must leave its
  // list before TearDown frees it.
  for (SheetView &view : views) sheet_view_unlink(&view);
}

TEST_F(SheetsTest, UnresolvedLinkKeepsDeletedIdUntilPurge) {
  WorksheetDocument *d = make(2);
  // Allocated with the program's own allocator because the array becomes part of the document,
  // which is freed in TearDown. The entry has a name and nothing else, which makes it an
  // unresolved link.
  d->referrers = static_cast<DocLink *>(mem_alloc_zero(sizeof(DocLink)));
  d->referrers[0].name = pstr_dup(pstr_temp("Elsewhere"));
  d->referrer_count = 1;
  ASSERT_EQ(sheet_delete(nullptr, current_document, 1), 1);
  // A deleted sheet normally has a null name, and its id is free. While a link is unresolved the
  // name stays as an empty string instead, its length byte 0, and that keeps the id reserved.
  ASSERT_NE(d->sheet_index[1].name, nullptr);
  EXPECT_EQ(d->sheet_index[1].name[0], 0);
  ASSERT_EQ(sheet_insert(current_document, 1, pstr_temp("")), 1);
  // Index entries 0 and 1 both count as taken, so the index grows and the new sheet gets 2.
  EXPECT_EQ(d->sheets[1].sheet_id, 2);  // a new id, not the kept one
  // Drops the names of the unresolved links together with the empty sheet names they kept, so id 1
  // becomes free and the next insertion takes it.
  doc_purge_deleted_sheet_names();
  EXPECT_EQ(d->sheet_index[1].name, nullptr);
  EXPECT_EQ(d->referrers[0].name, nullptr);
  ASSERT_EQ(sheet_insert(current_document, 0, pstr_temp("Again")), 1);
  EXPECT_EQ(d->sheets[0].sheet_id, 1);
  expect_consistent(d);
}

TEST_F(SheetsTest, MoveChangesPositionsOnly) {
  WorksheetDocument *d = make(3, {"A", "B", "C"});
  struct Case {
    int from, to, ok;
    std::vector<std::string> after;
  } cases[] = {
      {0, 3, 1, {"B", "C", "A"}},  // to the end
      {1, 1, 1, {"B", "C", "A"}},  // no change
      {1, 2, 1, {"B", "C", "A"}},  // before itself + 1: no change
      {2, 0, 1, {"A", "B", "C"}}, {0, 2, 1, {"B", "A", "C"}},
      {3, 0, 0, {"B", "A", "C"}}, {0, 4, 0, {"B", "A", "C"}},
  };
  // All the cases run on one document, so each starts from the order the one before left. The
  // target is the gap in front of a position, counted before the move: from A, B, C, moving 0 to 2
  // puts A in front of C and gives B, A, C. Targets thus run up to sheet_count, while the source
  // must be an existing position.
  for (const Case &c : cases) {
    EXPECT_EQ(sheet_move(current_document, c.from, c.to), c.ok) << c.from << "->" << c.to;
    EXPECT_EQ(tabs(d), c.after) << c.from << "->" << c.to;
    expect_consistent(d);
  }
  // A stands second after the last move but is still found as id 0, and position 1 leads back to
  // that same id.
  EXPECT_EQ(sheet_find_by_name(d, pstr_temp("A")), 0);  // ids never move
  EXPECT_EQ(sheet_at_position(d, 1), 0);
}

TEST_F(SheetsTest, RenameRefusesBadAndTakenNames) {
  WorksheetDocument *d = make(2, {"Sales", "Costs"});
  struct Case {
    std::string name;
    int unique, ok;
    std::string after;
  } cases[] = {
      {"sales", 0, 0, "Costs"},
      {"", 0, 0, "Costs"},
      {std::string(33, 'q'), 0, 0, "Costs"},
      {std::string(33, 'q'), 1, 0, "Costs"},  // unique mode checks the length too
      {std::string(32, 'q'), 1, 1, std::string(32, 'q')},
      {"Budget", 0, 1, "Budget"},
  };
  // The cases build on each other: a refused name leaves the previous one standing, and the two
  // accepted ones replace it in turn. The length limit is 32 with and without unique mode.
  for (const Case &c : cases) {
    EXPECT_EQ(sheet_rename(d, 1, pstr_temp(c.name), c.unique), c.ok) << c.name;
    EXPECT_EQ(from_pstr(sheet_name(d, 1)), c.after) << c.name;
  }
  // An id beyond the index and a missing document are refused, not followed.
  EXPECT_EQ(sheet_rename(d, 5, pstr_temp("X"), 0), 0);
  EXPECT_EQ(sheet_rename(nullptr, 0, pstr_temp("X"), 0), 0);
}

TEST_F(SheetsTest, RenameInOtherCaseChangesLettersInPlace) {
  WorksheetDocument *d = make(2, {"Sales", "Costs"});
  // Kept to show that a change of letter case writes into the existing string, so a pointer to the
  // name stays valid across it.
  const LenString *block = d->sheet_index[0].name;
  ASSERT_EQ(sheet_rename(d, 0, pstr_temp("SALES"), 0), 1);
  EXPECT_EQ(from_pstr(sheet_name(d, 0)), "SALES");
  EXPECT_EQ(d->sheet_index[0].name, block);
  // A rename that changes nothing but letter case does not mark the document as modified; the real
  // rename below does.
  EXPECT_EQ(d->modified, 0);
  ASSERT_EQ(sheet_rename(d, 0, pstr_temp("Revenue"), 0), 1);
  EXPECT_EQ(d->modified, 1);
}

TEST_F(SheetsTest, UniqueRenameRenumbers) {
  // Sheet 1 carries the same name as sheet 0 (as a document read from a
  // file may) and is renamed in unique mode without a name.
  struct Case {
    // The digits at the end of the name are raised by one, and a name without any gets 1. At most
    // four digits are read: Data12345 is split into "Data1" and 2345, which gives Data12346.
    // Data9999 grows by a digit to Data10000. With 28 letters in front, 9999 would become 10000
    // and make 33 characters, one over the limit, so the rename fails and the name stays.
    std::string taken, result;
  } cases[] = {
      {"Data", "Data1"},
      {"Data1", "Data2"},
      {"Sales9", "Sales10"},
      {"Q3-12", "Q3-13"},
      {"Data9999", "Data10000"},
      {"Data12345", "Data12346"},           // only the last four digits count
      {std::string(28, 'z') + "9999", ""},  // no room for the next number
  };
  for (const Case &c : cases) {
    WorksheetDocument *d = make(2, {c.taken});
    // Written straight into the index because sheet_rename would refuse a name that is already
    // taken.
    ASSERT_TRUE(pstr_assign(&d->sheet_index[1].name, pstr_temp(c.taken)));
    int ok = sheet_rename(d, 1, pstr_temp(""), 1);
    EXPECT_EQ(ok, c.result.empty() ? 0 : 1) << c.taken;
    EXPECT_EQ(from_pstr(sheet_name(d, 1)), c.result.empty() ? c.taken : c.result) << c.taken;
  }
}

TEST_F(SheetsTest, UniqueRenameRefusesAGivenTakenName) {
  WorksheetDocument *d = make(2, {"Sales", "Costs"});
  // Unique mode numbers a name when none is given. A name the caller does give is taken as it is
  // or refused, and the comparison with Sales ignores letter case.
  EXPECT_EQ(sheet_rename(d, 1, pstr_temp("SALES"), 1), 0);
  EXPECT_EQ(from_pstr(sheet_name(d, 1)), "Costs");
}

TEST_F(SheetsTest, UniqueRenameComparesOnlySmallerIds) {
  WorksheetDocument *d = make(3, {"A", "B", "C"});
  // Sheet 0 renamed to C in unique mode: no smaller id has it.
  ASSERT_EQ(sheet_rename(d, 0, pstr_temp("C"), 1), 1);
  // Two sheets are called C at this point, ids 0 and 2. A null name, like an empty one, makes the
  // next call start from the sheet's own name, and the clash with id 0 turns it into C1.
  EXPECT_EQ(from_pstr(sheet_name(d, 0)), "C");
  // Sheet 2 (C) renamed to C in unique mode: id 0 has it now.
  ASSERT_EQ(sheet_rename(d, 2, nullptr, 1), 1);
  EXPECT_EQ(from_pstr(sheet_name(d, 2)), "C1");
}

TEST_F(SheetsTest, AppendAddsANewCurrentSheet) {
  WorksheetDocument *d = make(2);
  ASSERT_EQ(sheet_delete(nullptr, current_document, 0), 1);
  d->view.zoom = 150;  // a setting of the sheet filled last
  // Appending does not fill the free id 0 as an insertion would: the index grows to three entries
  // and the new sheet gets id 2 and the name Sheet3. The zoom set in the document is stored in the
  // record of the sheet being left before the new sheet becomes current.
  ASSERT_EQ(doc_append_sheet(d), 1);
  EXPECT_EQ(d->sheet_count, 2);
  EXPECT_EQ(d->sheet_index_count, 3);
  EXPECT_EQ(from_pstr(sheet_name(d, 2)), "Sheet3");
  EXPECT_EQ(d->current_sheet, 2);
  // Unlike an inserted sheet, an appended one does not count as untouched.
  EXPECT_EQ(d->sheet_index[2].untouched, 0);
  EXPECT_EQ(d->sheets[0].view.zoom, 150);
  EXPECT_EQ(d->column_widths, d->sheets[1].column_widths);
  expect_consistent(d);
}

// The sheet left keeps its own settings wherever it stands: the last
// tab's lists are not replaced by the current sheet's.
TEST_F(SheetsTest, AppendFromAnEarlierSheetKeepsEverySheetsLists) {
  WorksheetDocument *d = make(3);
  ASSERT_EQ(d->current_sheet, 0);
  d->view.zoom = 150;
  // The pointers are kept because the check is about which record owns which list; equal contents
  // would not show that two sheets had swapped or shared theirs.
  const SizeRun *first_widths = d->column_widths;
  const SizeRun *last_widths = d->sheets[2].column_widths;
  ASSERT_EQ(doc_append_sheet(d), 1);
  EXPECT_EQ(d->current_sheet, 3);
  EXPECT_EQ(d->sheets[0].view.zoom, 150);
  EXPECT_EQ(d->sheets[0].column_widths, first_widths);
  EXPECT_EQ(d->sheets[2].column_widths, last_widths);
  EXPECT_NE(d->sheets[2].view.zoom, 150);
  expect_consistent(d);
}

TEST_F(SheetsTest, SettingsMoveBetweenRecordAndDocument) {
  WorksheetDocument *d = make(2);
  d->view.pointer_row = 7;
  // The bounds are given as first row, last row, first column, last column. Each value differs
  // from its neighbours, so a field copied to the wrong place would show.
  d->stored_ranges[2] = SheetBounds{1, 2, 3, 4};
  d->stored_ranges[7] = SheetBounds{5, 6, 7, 8};
  d->print_area = SheetBounds{0, 10, 0, 5};
  // Saving has to come before loading: the load overwrites the document's fields, and row 7 and
  // the ranges would be lost if they were not in the record by then.
  doc_save_sheet_settings(d, 0);
  doc_load_sheet_settings(d, 1);
  EXPECT_EQ(d->view.pointer_row, 0);
  EXPECT_EQ(d->column_widths, d->sheets[1].column_widths);
  doc_save_sheet_settings(d, 1);
  doc_load_sheet_settings(d, 0);
  EXPECT_EQ(d->view.pointer_row, 7);
  EXPECT_EQ(d->stored_ranges[2].last_column, 4);
  EXPECT_EQ(d->stored_ranges[7].first_row, 5);
  EXPECT_EQ(d->print_area.last_row, 10);
  EXPECT_EQ(d->column_widths, d->sheets[0].column_widths);
  // The document holds the first sheet's settings again, so the current sheet is made to agree.
  d->current_sheet = 0;
}

// The frequency count's ranges start unset on every sheet, new ones too,
// and each sheet keeps its own across a change of the current sheet.
TEST_F(SheetsTest, FrequencyRangesArePerSheet) {
  WorksheetDocument *d = make(2);
  // A range counts as unset by its first row alone; the other three bounds are not looked at.
  auto unset = [](const SheetBounds *ranges) {
    return ranges[FREQUENCY_DATA].first_row == BOUNDS_UNSET &&
           ranges[FREQUENCY_BINS].first_row == BOUNDS_UNSET;
  };
  EXPECT_TRUE(unset(d->frequency_ranges));
  EXPECT_TRUE(unset(d->sheets[1].frequency_ranges));
  d->frequency_ranges[FREQUENCY_DATA] = SheetBounds{1, 9, 0, 0};
  d->frequency_ranges[FREQUENCY_BINS] = SheetBounds{1, 3, 2, 2};
  doc_save_sheet_settings(d, 0);
  doc_load_sheet_settings(d, 1);
  EXPECT_TRUE(unset(d->frequency_ranges));
  d->frequency_ranges[FREQUENCY_BINS] = SheetBounds{4, 5, 6, 6};
  doc_save_sheet_settings(d, 1);
  // The first sheet's ranges are brought back before the append, because appending stores what the
  // document holds into the sheet being left.
  doc_load_sheet_settings(d, 0);
  EXPECT_EQ(d->frequency_ranges[FREQUENCY_DATA].last_row, 9);
  EXPECT_EQ(d->frequency_ranges[FREQUENCY_BINS].first_row, 1);
  ASSERT_EQ(doc_append_sheet(d), 1);
  EXPECT_TRUE(unset(d->frequency_ranges)) << "a new sheet";
  EXPECT_EQ(d->sheets[0].frequency_ranges[FREQUENCY_BINS].last_row, 3);
  EXPECT_EQ(d->sheets[1].frequency_ranges[FREQUENCY_BINS].first_row, 4);
  EXPECT_TRUE(unset(make(1)->frequency_ranges)) << "a new document";
}

TEST_F(SheetsTest, NameListAndCounts) {
  WorksheetDocument *d = make(3, {"A", "B", "C"});
  ASSERT_EQ(sheet_move(current_document, 2, 0), 1);
  // Filled with -1 so that a value the call did not write would show; the 0 expected in the last
  // place could otherwise be mere chance.
  int32_t shape[3] = {-1, -1, -1};
  LenString **names = doc_sheet_name_list(d, shape);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(shape[0], 3);
  EXPECT_EQ(shape[1], 1);
  EXPECT_EQ(shape[2], 0);
  EXPECT_EQ(from_pstr(names[0]), "C");
  EXPECT_EQ(from_pstr(names[2]), "B");
  // The caller owns the strings as well as the array, so the strings are freed first, while the
  // array can still be read.
  for (int i = 0; i < 3; i++) mem_free_and_null(&names[i]);
  mem_free_and_null(&names);
  EXPECT_EQ(doc_sheet_count(d), 3);
  EXPECT_EQ(doc_sheet_count(nullptr), 0);
  EXPECT_EQ(sheet_find_by_name(nullptr, pstr_temp("A")), -1);
  EXPECT_EQ(sheet_name(d, -1), nullptr);
  EXPECT_EQ(sheet_name_at(d, 3), nullptr);
}

TEST_F(SheetsTest, DefaultSheetCountBounds) {
  struct Case {
    int32_t count;
    int ok;
  } cases[] = {{1, 1}, {32767, 1}, {0, 0}, {32768, 0}, {-5, 0}};
  // Accepted counts run from 1 to 32767. The refused values come after 32767 and leave it in
  // place, which the next line checks. TearDown restores the earlier default.
  for (const Case &c : cases) EXPECT_EQ(doc_set_default_sheet_count(c.count), c.ok) << c.count;
  EXPECT_EQ(doc_default_sheet_count(), 32767);
}

TEST_F(SheetsTest, CopiedLayoutHasSameIdsAndNoCells) {
  WorksheetDocument *d = make(3, {"A", "B", "C"});
  ASSERT_EQ(sheet_delete(nullptr, current_document, 1), 1);
  WorksheetDocument *copy = doc_new_record(d, nullptr);
  ASSERT_NE(copy, nullptr);
  made_.push_back(copy);
  EXPECT_EQ(copy->sheet_count, 2);
  // The copy keeps the gap of the deleted sheet: two tabs but three index entries, so an id means
  // the same sheet in both documents.
  EXPECT_EQ(copy->sheet_index_count, 3);
  EXPECT_EQ(tabs(copy), tabs(d));
  EXPECT_EQ(sheet_position(copy, 1), -1);
  EXPECT_EQ(copy->current_sheet, d->current_sheet);
  EXPECT_EQ(copy->format_count, 1);
  EXPECT_EQ(from_pstr(copy->heading_font.name), from_pstr(d->heading_font.name));
  // The font name is a string of the copy's own. Both documents are freed in TearDown, and a
  // shared one would be freed twice.
  EXPECT_NE(copy->heading_font.name, d->heading_font.name);
  EXPECT_EQ(from_pstr(doc_name(copy)), "Book");
  EXPECT_EQ(copy->cell_count, 0);
  EXPECT_FALSE(doc_is_open(copy));
}

TEST_F(SheetsTest, NewRecordIsNamedAfterThePath) {
  // The result is not needed, but the call makes this document the current one, from which
  // doc_new_record takes its sheets when given no source.
  make(2);
  struct Case {
    std::string path, name;
  } cases[] = {{"/home/ann/sales.vpd", "sales.vpd"}, {"plain.vpd", "plain.vpd"}};
  for (const Case &c : cases) {
    WorksheetDocument *r = doc_new_record(nullptr, pstr_temp(c.path));
    ASSERT_NE(r, nullptr);
    made_.push_back(r);
    // The name is what follows the last slash, or the whole path if there is none; the full path
    // is kept in the stream.
    EXPECT_EQ(from_pstr(doc_name(r)), c.name);
    EXPECT_EQ(from_pstr(r->stream.full_path), c.path);
    EXPECT_EQ(r->sheet_count, 2);  // from the current document
  }
}

TEST_F(SheetsTest, OwnPageSetup) {
  WorksheetDocument *d = make(2);
  uint16_t flags = 0;
  int16_t style = 0, zoom = 0;
  ASSERT_EQ(sheet_page_setup_values(d, 1, &flags, &style, &zoom), 1);
  EXPECT_EQ(flags, 0x0904);
  EXPECT_EQ(zoom, 100);
  // The first call gives the sheet a setup of its own, and the second returns 0 because it already
  // has one, so the count goes up once, to 2.
  EXPECT_EQ(sheet_make_own_page_setup(current_document, 1), 1);
  EXPECT_EQ(sheet_make_own_page_setup(current_document, 1), 0);
  EXPECT_EQ(d->page_setup_count, 2);
  d->page_setups->zoom = 75;  // the sheet's own copy is current now
  ASSERT_EQ(sheet_page_setup_values(d, 1, &flags, &style, &zoom), 1);
  EXPECT_EQ(zoom, 75);
  // The first sheet still reads the shared setup, so changing the copy's zoom to 75 leaves it at
  // 100.
  ASSERT_EQ(sheet_page_setup_values(d, 0, &flags, &style, &zoom), 1);
  EXPECT_EQ(zoom, 100);
  // Deleting the sheet removes its own setup.
  ASSERT_EQ(sheet_delete(nullptr, current_document, 1), 1);
  EXPECT_EQ(d->page_setup_count, 1);
}

}  // namespace
