// Starting the program: with no file, and with a file of each kind a user
// opens from the command line; quitting an untouched program asks nothing.
#include <cstdlib>

#include "scenarios/scenario.h"

namespace {

// A1 and C1 hold 5, B1 a text: A1 must be drawn as C1 is, and not as B1.
const char *const kRowText = "5,x,5\n";

TEST_F(Scenario, NoFileShowsTheMenuBarAndQuitsWithoutAQuestion) {
  ASSERT_NE(start({}, ""), None) << child_.err;
  EXPECT_EQ(program_windows().size(), 1u) << "only the menu bar";
  EXPECT_FALSE(quit_discarding()) << "nothing changed, nothing to ask";
  expect_clean_exit();
}

// An untouched CSV file quits without asking to save.
TEST_F(Scenario, UntouchedCsvQuitsWithoutAQuestion) {
  write_file("row.csv", kRowText);
  ASSERT_NE(start({"row.csv"}, "row.csv"), None) << child_.err;
  EXPECT_FALSE(quit_discarding()) << "the untouched CSV asked to save";
  expect_clean_exit();
}

// Each kind of file a user opens, holding kRowText's values.
class OpenScenario : public Scenario, public ::testing::WithParamInterface<const char *> {
 protected:
  void make(const std::string &name) {
    const std::string kind = name.substr(name.find('.') + 1);
    if (kind == "csv") {
      write_file(name, kRowText);
    } else if (kind == "xls") {
      // By xlwt, as another program writes an Excel workbook.
      const std::string command = "cd '" + dir_ +
                                  "' && /usr/bin/python3 -c 'import xlwt; b = xlwt.Workbook(); "
                                  "s = b.add_sheet(\"Sheet1\"); s.write(0, 0, 5); "
                                  "s.write(0, 1, \"x\"); s.write(0, 2, 5); b.save(\"" +
                                  name + "\")'";
      ASSERT_EQ(std::system(command.c_str()), 0) << "python3-xlwt is needed";
    } else {
      // By the program's own save (the SAVE statement), its leak check
      // off: the file is the scenario's input, not its subject.
      const ProgramChild made =
          program_run({"-execute", "OPEN NEW WORKSHEET \"made\"", "-execute",
                       "PUT 5 INTO A1; PUT \"x\" INTO B1; PUT 5 INTO C1", "-execute",
                       "SAVE AND CLOSE AS \"" + name + "\"", "-quit"},
                      {{"HOME", dir_},
                       {"VORLA3", VORLA_BUILD_DATA_DIR},
                       {"DISPLAY", DisplayString(display_)},
                       {"ASAN_OPTIONS", "detect_leaks=0"}},
                      dir_);
      ASSERT_TRUE(file_exists(name)) << made.err;
    }
  }
};

TEST_P(OpenScenario, OpensTheFileShowingItsValues) {
  make(GetParam());
  const Window sheet = start({GetParam()}, GetParam());
  ASSERT_NE(sheet, None) << child_.err;
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {0, 2})) << "A1 and C1 hold 5";
  // Read while drawn: a repaint under way shows both blank.
  EXPECT_TRUE(await(
      [&] {
        const XPixels a1 = cell_picture(sheet, {0, 0});
        return has_ink(a1) && a1.rgb != cell_picture(sheet, {0, 1}).rgb;
      },
      kDrawMs))
      << "B1 holds x";
  quit_discarding();
  expect_clean_exit();
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpenScenario, ::testing::Values("row.csv", "row.xls", "row.vpd"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                           const std::string name = info.param;
                           return name.substr(name.find('.') + 1);
                         });

}  // namespace
