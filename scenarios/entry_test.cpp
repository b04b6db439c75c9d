// Typing into cells: numbers and a sum that follows its inputs (in a new
// document and in an opened CSV), a script's formula in automatic mode,
// dates typed month first, and editing a cell's text in place.
#include <X11/keysym.h>

#include "scenarios/scenario.h"

namespace {

// The sum follows a changed input in a new document and in an opened CSV
// file (its column A holds texts; the numbers go into column B).
class SumScenario : public Scenario, public ::testing::WithParamInterface<bool> {};

TEST_P(SumScenario, TypedSumFollowsItsInputs) {
  const bool csv = GetParam();
  Window sheet;
  if (csv) {
    write_file("sum.csv", "a\nb\nc\n");
    sheet = start({"sum.csv"}, "sum.csv");
  } else {
    sheet = start_new_document();
  }
  ASSERT_NE(sheet, None) << child_.err;
  enter_column(sheet, {3, 2}, {"6", "15"});  // C4, C5: what the sum shows
  enter_column(sheet, {0, 1}, {"1", "2", "3", "=sum(B1..B3)"});
  ASSERT_TRUE(cells_alike(sheet, {3, 1}, {3, 2})) << "B4 shows the sum 6";
  enter_column(sheet, {0, 1}, {"10"});
  EXPECT_TRUE(cells_alike(sheet, {3, 1}, {4, 2})) << "B4 still shows 6, not 15";
  quit_discarding();
  expect_clean_exit();
}

INSTANTIATE_TEST_SUITE_P(Documents, SumScenario, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? "Csv" : "New";
                         });

// In a document opened from its file, the first typed change already
// reaches the sum: the dependencies the file left to rebuild are rebuilt
// for it.
TEST_F(Scenario, ASumOpenedFromItsFileFollowsTheFirstTypedChange) {
  const ProgramChild made =
      program_run({"-batch", "-execute", "OPEN NEW WORKSHEET \"made\"", "-execute",
                   "PUT 1 INTO B1; PUT 2 INTO B2; PUT 3 INTO B3; PUT \"=sum(B1..B3)\" INTO B4; "
                   "PUT 6 INTO C4; PUT 15 INTO C5",
                   "-execute", "SAVE AS \"" + path("sum.vpd") + "\""},
                  program_env(), dir_);
  ASSERT_EQ(made.status, 0) << made.err;
  const Window sheet = start({"sum.vpd"}, "sum.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(cells_alike(sheet, {3, 1}, {3, 2})) << "B4 shows the sum 6";
  enter_column(sheet, {0, 1}, {"10"});
  EXPECT_TRUE(cells_alike(sheet, {3, 1}, {4, 2})) << "B4 still shows 6, not 15";
  quit_discarding();
  expect_clean_exit();
}

// A formula a script puts in automatic mode shows its value at once.
TEST_F(Scenario, ScriptFormulaShowsItsValueInAutomaticMode) {
  const Window sheet = start({"-execute", "OPEN NEW WORKSHEET \"o\"", "-automatic", "-execute",
                              "PUT 6 INTO C1; PUT 3 INTO A1; PUT 1 INTO A2; PUT 2 INTO A3; "
                              "PUT \"=A1+A2+A3\" INTO B1"},
                             "o");
  ASSERT_NE(sheet, None) << child_.err;
  EXPECT_TRUE(cells_alike(sheet, {0, 1}, {0, 2})) << "B1 does not show 6 as C1 does";
  quit_discarding();
  expect_clean_exit();
}

// 1/15/2024 typed into a cell is a date (month first, the default order),
// and datevalue reads it so too: one day later is January 16, 2024, the
// serial number 45307, typed as a plain number to compare with. (A text
// such as 2024/1/15 is no date in this order, so it cannot stand in.)
TEST_F(Scenario, DatesTypedMonthFirstAreDates) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  enter_column(sheet, {0, 0}, {"1/15/2024", "=a1+1"});
  enter_column(sheet, {0, 1}, {"45307", "=datevalue(\"1/15/2024\")+1"});
  EXPECT_TRUE(cells_alike(sheet, {1, 0}, {0, 1})) << "1/15/2024 typed is no date";
  EXPECT_TRUE(cells_alike(sheet, {1, 1}, {0, 1})) << "datevalue(\"1/15/2024\") is no date";
  quit_discarding();
  expect_clean_exit();
}

// A press in the edit line puts the caret where it was pressed: typing
// there inserts into the cell's text instead of replacing it.
TEST_F(Scenario, ClickInTheEditLineEditsTheTextInPlace) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  enter_column(sheet, {0, 0}, {"bc", "abcd"});  // A2: the text A1 must become
  click_cell(sheet, {0, 0});
  click(sheet, kSheet.edit_line_x + 1, kSheet.edit_line_y);  // before "b"
  type("a");
  key(XK_Down);
  click_cell(sheet, {0, 0});
  click(sheet, kSheet.edit_line_x + 200, kSheet.edit_line_y);  // after the text
  type("d");
  key(XK_Down);
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {1, 0})) << "A1 is not abcd";
  quit_discarding();
  expect_clean_exit();
}

// Moving to another cell shows that cell's text in the edit line, whole
// and alone, also after an entry.
TEST_F(Scenario, EditLineShowsTheCurrentCell) {
  const Window sheet = start_new_document({"PUT \"hello world\" INTO A1"});
  ASSERT_NE(sheet, None) << child_.err;
  const int line[4] = {kSheet.edit_line_x - 6, kSheet.edit_line_y - 10, 400, 20};
  XPixels shown;
  ASSERT_TRUE(await([&] {
    shown = picture(sheet, line[0], line[1], line[2], line[3]);
    return has_ink(shown);
  })) << "the edit line shows nothing";
  const int *box = kSheet.reference_box;
  const XPixels a1 = picture(sheet, box[0], box[1], box[2], box[3]);
  key(XK_Down);
  type("30");
  key(XK_Down);
  ASSERT_TRUE(await_picture(sheet, box, a1.rgb, false)) << "the moves were not made";
  key(XK_Up);
  key(XK_Up);
  ASSERT_TRUE(await_picture(sheet, box, a1.rgb, true)) << "A1 was not reached again";
  EXPECT_TRUE(await_picture(sheet, line, shown.rgb, true))
      << "the edit line does not show hello world alone";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
