// Data > Analysis > Regression asks for its ranges in a dialog that names
// each: the data (the dependent column first), where the coefficients go
// and where the statistics table goes. A destination inside the data is
// refused with a message and nothing is written; the table holds numbers
// or blanks, never a stand-in for a value that is not defined.
#include <X11/keysym.h>

#include <string>

#include "scenarios/scenario.h"
#include "shell/form_dialog.h"

namespace {

// The regression dialog's rows.
enum RegressionRow { DATA_ROW = 0, COEFFICIENTS_ROW = 1, TABLE_ROW = 2 };

class AnalysisDialogScenario : public Scenario {
 protected:
  void click_row(Window dialog, int row) {
    click(dialog, kFormLayout.field_x + 40,
          kFormLayout.first_row_y + row * kFormLayout.row_step + kFormLayout.row_height / 2);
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
};

TEST_F(AnalysisDialogScenario, RegressionAsksForEachRangeAndRefusesItsDataAsTarget) {
  // y = 1 + 2x: y in D, x in E.
  ASSERT_TRUE(make_document(
      "fit.vpd",
      {"PUT 3 INTO D2", "PUT 5 INTO D3", "PUT 7 INTO D4", "PUT 9 INTO D5", "PUT 11.5 INTO D6",
       "PUT 1 INTO E2", "PUT 2 INTO E3", "PUT 3 INTO E4", "PUT 4 INTO E5", "PUT 5 INTO E6"}));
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

}  // namespace
