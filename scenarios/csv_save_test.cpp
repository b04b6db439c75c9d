// Comma-separated files as a user meets them: a budget typed with Tab and
// Return, formatted as money ($1,340.50) and saved as CSV through the
// save dialog keeps every number and total, read back by the program and
// by another spreadsheet (ssconvert); a CSV's formulas open computed.
#include <X11/keysym.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "scenarios/scenario.h"

namespace {

// The save dialog's file types, in their order: comma-separated text is
// the sixth of ten.
constexpr int kSaveTypes = 10;
constexpr int kCsvType = 5;

// A field as a number: a currency sign and thousands separators dropped;
// NaN when it is no number.
double number_of(std::string text) {
  std::string digits;
  for (char c : text)
    if (c != '$' && c != ',') digits += c;
  char *end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  return !digits.empty() && end != nullptr && *end == '\0' ? value : std::nan("");
}

class CsvScenario : public Scenario {
 protected:
  // Types `rows` from the current cell: each field ended by Tab, each row
  // by Return instead.
  void type_rows(const std::vector<std::vector<std::string>> &rows) {
    for (const auto &row : rows) {
      for (size_t i = 0; i < row.size(); i++) {
        type(row[i]);
        key(i + 1 < row.size() ? XK_Tab : XK_Return);
      }
    }
  }
  // The save dialog's type menu: the option menu right of the middle,
  // one line high.
  Window type_menu(Window dialog) const {
    const Box whole = root_box(dialog);
    std::vector<Window> pending = {dialog};
    while (!pending.empty()) {
      const Window w = pending.back();
      pending.pop_back();
      const Box b = root_box(w);
      if (w != dialog && b.height > 20 && b.height < 50 && b.width > 100 && b.width < 400 &&
          b.x - whole.x > whole.width / 2)
        return w;
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (XQueryTree(display_, w, &root, &parent, &children, &count) == 0) continue;
      pending.insert(pending.end(), children, children + count);
      if (children != nullptr) XFree(children);
    }
    return None;
  }
  // Chooses file type `index` of the save dialog's type menu.
  bool choose_save_type(Window dialog, int index) {
    const Window menu = type_menu(dialog);
    if (menu == None) return false;
    const Box b = root_box(menu);
    note_menus();
    click(menu, b.width / 2, b.height / 2);
    const Window pulldown = await_menu();
    if (pulldown == None) return false;
    const Box p = root_box(pulldown);
    click(pulldown, p.width / 2, p.height * (2 * index + 1) / (2 * kSaveTypes));
    return await([&] { return has_focus(dialog); });
  }
};

TEST_F(CsvScenario, BudgetSavedAsCsvKeepsEveryNumber) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  type_rows({{"Item", "Jan", "Feb", "Total"},
             {"Rent", "320.5", "1020", "=sum(B2..C2)"},
             {"Food", "50.25", "60", "=sum(B3..C3)"},
             {"Total", "=sum(B2..B3)", "=sum(C2..C3)", "=sum(D2..D3)"}});
  const int from[2] = {cell_x(1), cell_y(1)}, to[2] = {cell_x(3), cell_y(3)};
  drag(sheet, from, to);
  ASSERT_TRUE(choose_menu_item(MENU_FORMAT, "ny")) << "Format > Number > Money";
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "a")) << "File > Save As";
  const Window dialog = await_dialog("sb_popup");
  ASSERT_NE(dialog, None) << "no save dialog: " << child_.err;
  ASSERT_TRUE(choose_save_type(dialog, kCsvType)) << "no comma-separated type chosen";
  key(XK_Return);
  ASSERT_TRUE(await([&] { return window_named("sb_popup") == None && file_exists("Book1.csv"); }))
      << "nothing saved as Book1.csv";
  quit_discarding();
  expect_clean_exit();

  // Every number and total with its full value; the totals are values,
  // not the formulas the window did not show.
  const auto saved = csv_fields(read_file("Book1.csv"));
  const struct {
    int row, column;
    double value;
  } expected[] = {{1, 1, 320.5},  {1, 2, 1020},   {1, 3, 1340.5}, {2, 1, 50.25},
                  {2, 3, 110.25}, {3, 1, 370.75}, {3, 2, 1080},   {3, 3, 1450.75}};
  for (const auto &e : expected)
    EXPECT_EQ(number_of(field(saved, e.row, e.column)), e.value)
        << "row " << e.row + 1 << " column " << e.column + 1 << ": "
        << field(saved, e.row, e.column) << "\n"
        << read_file("Book1.csv");
  EXPECT_EQ(field(saved, 3, 0), "Total");

  // Opened again in the program: the totals are the numbers typed beside.
  const Window again = start({"Book1.csv"}, "Book1.csv");
  ASSERT_NE(again, None) << child_.err;
  enter_column(again, {3, 5}, {"1450.75"});
  enter_column(again, {2, 5}, {"110.25"});
  EXPECT_TRUE(cells_alike(again, {3, 3}, {3, 5})) << "D4 does not show 1450.75";
  EXPECT_TRUE(cells_alike(again, {2, 3}, {2, 5})) << "D3 does not show 110.25";
  quit_discarding();
  expect_clean_exit();

  // Another spreadsheet reads the same numbers.
  if (std::system("command -v ssconvert >/dev/null 2>&1") != 0) return;
  const std::string command = "cd '" + dir_ +
                              "' && timeout 120 ssconvert -T Gnumeric_stf:stf_csv Book1.csv "
                              "peer.csv >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "ssconvert failed";
  const auto peer = csv_fields(read_file("peer.csv"));
  for (const auto &e : expected)
    EXPECT_EQ(number_of(field(peer, e.row, e.column)), e.value)
        << "ssconvert: row " << e.row + 1 << " column " << e.column + 1 << ": "
        << field(peer, e.row, e.column);
}

// A CSV's fields that begin with "=" are formulas the program computes,
// as the batch tool does: C1 shows 3 like the 3 typed into D1. E1 names a
// cell of the line below it, read after it: it shows 8, then follows it.
TEST_F(CsvScenario, FormulasOfACsvOpenComputed) {
  write_file("sums.csv", "1,2,=A1+B1,,=A2*2\n4\n");
  const Window sheet = start({"sums.csv"}, "sums.csv");
  ASSERT_NE(sheet, None) << child_.err;
  enter_column(sheet, {0, 3}, {"3"});
  EXPECT_TRUE(cells_alike(sheet, {0, 2}, {0, 3})) << "C1 does not show 3";
  enter_column(sheet, {0, 5}, {"8"});
  EXPECT_TRUE(cells_alike(sheet, {0, 4}, {0, 5})) << "E1 does not show 8";
  enter_column(sheet, {0, 0}, {"5"});
  enter_column(sheet, {1, 3}, {"7"});
  EXPECT_TRUE(cells_alike(sheet, {0, 2}, {1, 3})) << "C1 does not follow A1";
  enter_column(sheet, {1, 0}, {"6"});
  enter_column(sheet, {1, 5}, {"12"});
  EXPECT_TRUE(cells_alike(sheet, {0, 4}, {1, 5})) << "E1 does not follow A2";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
