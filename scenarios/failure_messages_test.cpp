// Failures say what went wrong: a picture opened as a document is no text
// (not a channel error), an empty file opens empty without a word, File >
// Revert of a document opened from a CSV reads the file again, and a Save
// As where no file can be made says why and leaves the document its file.
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "scenarios/scenario.h"

namespace {

class FailureScenario : public Scenario {
 protected:
  // Opens `name` in batch, runs `then`, and saves the values as CSV to
  // "out.csv"; the run.
  ProgramChild open_in_batch(const std::string &name, const std::string &then = "") const {
    std::vector<std::string> args = {"-batch", "-execute", "OPEN \"" + path(name) + "\""};
    if (!then.empty()) {
      args.push_back("-execute");
      args.push_back(then);
    }
    args.push_back("-execute");
    args.push_back("SAVE AS CSV \"" + path("out.csv") + "\"");
    return program_run(args, program_env(), dir_);
  }
};

TEST_F(FailureScenario, APictureIsNoTextAndAnEmptyFileOpensEmpty) {
  write_file("x.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1", 20));
  const ProgramChild picture = open_in_batch("x.png");
  const std::string said = picture.out + picture.err;
  EXPECT_EQ(said.find("Channel or network error"), std::string::npos) << said;
  EXPECT_NE(said.find("The file is not text"), std::string::npos) << said;
  write_file("empty.txt", "");
  const ProgramChild empty = open_in_batch("empty.txt");
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ((empty.out + empty.err).find("error"), std::string::npos) << empty.out << empty.err;
}

TEST_F(FailureScenario, RevertOfACsvReadsTheFileAgain) {
  write_file("v.csv", "1,2\n");
  const ProgramChild run = open_in_batch("v.csv", "OPEN REVERT");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ((run.out + run.err).find("not read from a file"), std::string::npos)
      << run.out << run.err;
  EXPECT_EQ(read_file("out.csv"), "1,2\n");
}

// Save As into a folder that is a file, and into one where no file can be
// made: each is told in a box, the dialog comes back, and the document
// keeps its name and its file, which File > Save still writes.
TEST_F(FailureScenario, ASaveAsWhereNoFileCanBeMadeIsToldAndKeepsTheDocument) {
  write_file("plain.txt", "x");
  ASSERT_TRUE(make_document("kept.vpd", {"PUT 7 INTO A1"}));
  const Window sheet = start({"kept.vpd"}, "kept.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  // Saved once here, the document holds its file open.
  click_cell(sheet, {1, 0});
  type("6\n");
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "s")) << "File > Save";
  for (const std::string &target :
       {path("plain.txt/budget.vpd"), std::string("/proc/budget.vpd")}) {
    ASSERT_TRUE(choose_menu_item(MENU_FILE, "a")) << "File > Save As";
    ASSERT_NE(await_dialog("sb_popup"), None) << "no save dialog: " << child_.err;
    key(XK_End);
    for (size_t i = 0; i < 2 * target.size(); i++) key(XK_BackSpace);
    type(target + "\n");
    EXPECT_NE(await_dialog("msg_popup"), None)
        << target << ": the failed save said nothing: " << child_.err;
    key(XK_Return);
    EXPECT_NE(await_dialog("sb_popup"), None) << target << ": the save dialog did not come back";
    key(XK_Escape);
    ASSERT_TRUE(await([&] { return window_named("sb_popup") == None; }));
  }
  EXPECT_EQ(read_file("plain.txt"), "x");
  EXPECT_NE(window_titled("kept.vpd"), None) << "the document lost its name";
  type("8\n");
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "s")) << "File > Save";
  EXPECT_FALSE(quit_discarding()) << "File > Save left changes: " << child_.err;
  expect_clean_exit();
  const auto values = saved_values("kept.vpd");
  EXPECT_EQ(field(values, 1, 0), "6") << child_.err;
  EXPECT_EQ(field(values, 2, 0), "8");
}

}  // namespace
