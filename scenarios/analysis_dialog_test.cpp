// Data > Analysis > Regression asks for its ranges in a dialog that names
// each: the data (the dependent column first), where the coefficients go
// and where the statistics table goes. A destination inside the data is
// refused with a message and nothing is written; the table holds numbers
// or blanks, never a stand-in for a value that is not defined. What an
// analysis wrote goes with Edit > Undo, and the cells it replaced come
// back. Frequency counts never fall on their data, and replace what the
// column right of the bins holds only when the user says so.
#include <X11/keysym.h>

#include <functional>
#include <string>
#include <vector>

#include "scenarios/scenario.h"
#include "shell/form_dialog.h"

namespace {

// The regression dialog's rows; the frequency dialog's are the first two.
enum RegressionRow { DATA_ROW = 0, COEFFICIENTS_ROW = 1, TABLE_ROW = 2 };
constexpr int BINS_ROW = 1;

// y = 1 + 2x: y in D, x in E.
const std::vector<std::string> kFitData = {
    "PUT 3 INTO D2", "PUT 5 INTO D3", "PUT 7 INTO D4", "PUT 9 INTO D5", "PUT 11.5 INTO D6",
    "PUT 1 INTO E2", "PUT 2 INTO E3", "PUT 3 INTO E4", "PUT 4 INTO E5", "PUT 5 INTO E6"};

class AnalysisDialogScenario : public Scenario {
 protected:
  // Clicks the field in `row` and selects its text, so that what is typed
  // next replaces what the selection put there.
  void click_row(Window dialog, int row) {
    click(dialog, kFormLayout.field_x + 40,
          kFormLayout.first_row_y + row * kFormLayout.row_step + kFormLayout.row_height / 2);
    key(XK_Home);
    key(XK_End, ShiftMask);
  }
  // Data > Analysis > Regression with the data typed in and the
  // destinations given.
  void regression(const std::string &coefficients, const std::string &table) {
    ASSERT_TRUE(choose_menu_item(MENU_DATA, "lr"));
    const Window dialog = await_dialog("analysis_popup");
    ASSERT_NE(dialog, None) << "no regression dialog: " << child_.err;
    click_row(dialog, DATA_ROW);
    type("D2..E6");
    click_row(dialog, COEFFICIENTS_ROW);
    type(coefficients);
    click_row(dialog, TABLE_ROW);
    type(table + "\n");
    ASSERT_TRUE(await([&] { return window_named("analysis_popup") == None; }));
  }
  // Data > Analysis > Frequency with the ranges given.
  void frequency(const std::string &data, const std::string &bins) {
    ASSERT_TRUE(choose_menu_item(MENU_DATA, "lf"));
    const Window dialog = await_dialog("analysis_popup");
    ASSERT_NE(dialog, None) << "no frequency dialog: " << child_.err;
    click_row(dialog, DATA_ROW);
    type(data);
    click_row(dialog, BINS_ROW);
    type(bins + "\n");
    ASSERT_TRUE(await([&] { return window_named("analysis_popup") == None; }));
  }
  // The message or question that comes, answered with its default
  // button (Return), or with the button left of it (OK of a question whose
  // default is Cancel).
  void expect_box(const char *why, bool left_button = false) {
    ASSERT_NE(await_dialog("msg_popup"), None) << why << ": " << child_.err;
    if (left_button) {
      key(XK_Left);
      key(XK_space);
    } else {
      key(XK_Return);
    }
    ASSERT_TRUE(await([&] { return window_named("msg_popup") == None; }));
  }
  void undo() { key(XK_z, ControlMask); }
  void regression_taken_back(const std::function<void()> &take_back);
  void save_and_quit() {
    ASSERT_TRUE(choose_menu_item(MENU_FILE, "s"));
    quit_discarding();
    expect_clean_exit();
  }
};

TEST_F(AnalysisDialogScenario, RegressionAsksForEachRangeAndRefusesItsDataAsTarget) {
  ASSERT_TRUE(make_document("fit.vpd", kFitData));
  const Window sheet = start({"fit.vpd"}, "fit.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  regression("E3", "");
  const Window refusal = await_dialog("msg_popup");
  EXPECT_NE(refusal, None) << "a destination inside the data was taken: " << child_.err;
  if (refusal != None) key(XK_Return);
  ASSERT_TRUE(await([&] { return window_named("msg_popup") == None; }));
  regression("G1", "I1");
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "s"));
  quit_discarding();
  expect_clean_exit();

  const auto values = saved_values("fit.vpd");
  EXPECT_EQ(field(values, 2, 4), "2") << "the refused target E3 changed";
  EXPECT_EQ(field(values, 1, 3), "3") << "the data changed";
  ASSERT_FALSE(field(values, 0, 6).empty()) << "no coefficients";
  EXPECT_NEAR(std::stod(field(values, 0, 6)), 0.8, 1e-9);
  EXPECT_NEAR(std::stod(field(values, 1, 6)), 2.1, 1e-9);
  bool table = false;
  for (const auto &line : values)
    for (const std::string &text : line) {
      EXPECT_EQ(text.find("e+308"), std::string::npos) << "a stand-in number in the table";
      table = table || text.find("Regression") != std::string::npos;
    }
  EXPECT_TRUE(table) << "no statistics table";
}

// A regression into G1 over "kept" in G2 and its table into I1, taken
// back by `take_back` and saved: nothing of it stays, and "kept" is back.
void AnalysisDialogScenario::regression_taken_back(const std::function<void()> &take_back) {
  std::vector<std::string> script = kFitData;
  script.push_back("PUT \"kept\" INTO G2");
  ASSERT_TRUE(make_document("fit.vpd", script));
  const Window sheet = start({"fit.vpd"}, "fit.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  regression("G1", "I1");
  ASSERT_TRUE(await(
      [&] {
        return has_ink(cell_picture(sheet, {7, 8}));
      },
      kDrawMs))
      << "no table: " << child_.err;
  take_back();
  save_and_quit();

  const auto values = saved_values("fit.vpd");
  EXPECT_EQ(field(values, 0, 6), "") << "the coefficient stays";
  EXPECT_EQ(field(values, 1, 6), "kept") << "the replaced cell is not back";
  EXPECT_EQ(field(values, 0, 8), "") << "the table stays";
  EXPECT_EQ(field(values, 1, 3), "3") << "the data changed";
  // The used area is again the data's: rows 1 to 6, columns A to G.
  EXPECT_EQ(values.size(), 6u) << "the sheet stayed as large as the analysis made it";
  for (const auto &line : values) EXPECT_LE(line.size(), 7u);
}

TEST_F(AnalysisDialogScenario, EditUndoTakesTheRegressionBack) {
  regression_taken_back([&] { undo(); });
}

// The undo item, relabelled "Undo Analysis", keeps its letter.
TEST_F(AnalysisDialogScenario, TheUndoItemsLetterTakesTheRegressionBack) {
  regression_taken_back([&] { EXPECT_TRUE(choose_menu_item(MENU_EDIT, "u")) << "Edit > Undo"; });
}

// Data in D, bins in B with a note in C3, right of the second bin; F2
// shows what C2 shows once the count is there.
TEST_F(AnalysisDialogScenario, FrequencyKeepsWhatTheCellsRightOfTheBinsHoldUnlessTold) {
  ASSERT_TRUE(make_document(
      "counts.vpd",
      {"PUT 5 INTO D2", "PUT 15 INTO D3", "PUT 25 INTO D4", "PUT 35 INTO D5", "PUT 10 INTO B2",
       "PUT 30 INTO B3", "PUT \"note\" INTO C3", "PUT 20 INTO C2", "PUT 1 INTO F2"}));
  const Window sheet = start({"counts.vpd"}, "counts.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  // Bins in C: the counts would go over the data in D.
  frequency("D2..D5", "C2..C3");
  expect_box("counts over their data were not refused");
  // Bins in B: the counts go to C2..C4, where the note is. Cancel first.
  frequency("D2..D5", "B2..B3");
  expect_box("no question before the note is replaced");
  frequency("D2..D5", "B2..B3");
  expect_box("no question before the note is replaced", true);
  EXPECT_TRUE(cells_alike(sheet, {1, 2}, {1, 5})) << "C2 does not show its count, 1";
  undo();
  save_and_quit();

  const auto values = saved_values("counts.vpd");
  EXPECT_EQ(field(values, 1, 3), "5") << "the counts went over the data";
  EXPECT_EQ(field(values, 2, 3), "15") << "the counts went over the data";
  EXPECT_EQ(field(values, 2, 2), "note") << "the note is not back after undo";
  EXPECT_EQ(field(values, 1, 2), "20");
  EXPECT_EQ(field(values, 3, 2), "");
}

}  // namespace
