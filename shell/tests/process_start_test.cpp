// The program as a child: the version option and the failures before the
// display, the usage of a bad option, the exit statuses of a signal, a
// quit and a failed start-up, the modifier map they leave behind, and the
// values that scripts of the command line leave in a document.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "extern/tests/bundle_maker.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "shell/tests/program_child.h"
#include "testsupport/xvfb_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = VORLA_BUILD_DATA_DIR;
const std::string kVersionLine = "Vorla Professional 3.1\n";

class ProcessStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vorla_start_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    home_ = dir_ + "/home";
    fs::create_directory(home_);
    LenString name[PSTR_MAX_LEN + 1];
    ASSERT_EQ(load_message_file(c_to_pstr((kData + "/msgs.dat").c_str(), name)), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The environment of a run in the built product directory.
  ProgramEnv env(const std::string &display = "") const {
    return {{"HOME", home_}, {"VORLA3", kData}, {"DISPLAY", display}};
  }
  // A product directory holding only the named files of the built one.
  std::string product_with(std::initializer_list<const char *> files) const {
    std::string product = dir_ + "/product";
    fs::create_directory(product);
    for (const char *file : files) fs::copy_file(kData + "/" + file, product + "/" + file);
    return product;
  }
  void plant(const std::string &dir, const char *file) const {
    std::ofstream(dir + "/" + file) << "planted: not a data file %s%s%s%n\n";
  }
  static std::string message(int n) { return msgfile_cstr(n); }

  std::string dir_, home_;
};

TEST_F(ProcessStartTest, VersionOptionsAnswerWithoutDisplay) {
  for (const char *option : {"-version", "-V", "-verbose"}) {
    ProgramChild run = program_run({option}, env(), dir_);
    EXPECT_EQ(run.status, 0) << option << run.err;
    EXPECT_EQ(run.out, kVersionLine) << option;
  }
  // The edition of a program named QX...: its name is the display name.
  std::string edition = dir_ + "/QXsheet";
  fs::create_symlink(VORLA_PROGRAM, edition);
  ProgramChild run = program_run({"-v"}, env(), dir_, edition);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "QXsheet 3.1\n");
}

// The failures before the display each print their one line and give 1.
TEST_F(ProcessStartTest, FailuresBeforeTheDisplayExitOne) {
  ProgramEnv no_home = env();
  no_home["HOME"] = "";
  ProgramChild run = program_run({}, no_home, dir_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, message(2011));

  run = program_run({}, env(), dir_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, message(2013));

  ProgramEnv no_commands = env();
  no_commands["VORLA3"] = product_with({"charset.dat", "msgs.dat"});
  run = program_run({}, no_commands, dir_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Fatal error: unable to load commands\n");

  // Temporary files need their directory: one that is missing, or a file.
  const std::string file = dir_ + "/plain";
  std::ofstream(file) << "x";
  const struct {
    std::string dir, reason;
  } temps[] = {{dir_ + "/missing", "No such file or directory"}, {file, "Not a directory"}};
  for (const auto &t : temps) {
    ProgramEnv no_temp = env();
    no_temp["TMPDIR"] = t.dir;
    run = program_run({}, no_temp, dir_);
    EXPECT_EQ(run.status, 1) << t.dir;
    EXPECT_EQ(run.err,
              "Fatal error: cannot use the temporary directory " + t.dir + ": " + t.reason + "\n");
  }
}

// The runtime player, a link named vorlart, plays the main entry of a
// bundle it is started on: without one it has nothing to play. Under its
// own name the program is no player and goes on to the display.
TEST_F(ProcessStartTest, ARuntimePlayerWithoutAMainEntryExitsOne) {
  const std::string player = dir_ + "/vorlart";
  fs::create_symlink(VORLA_PROGRAM, player);
  const std::string bundle = dir_ + "/plain.brf";
  bundle_test::make_bundle(bundle, dir_, {{"notes.txt", "no descriptor", 9}});
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{}, std::vector<std::string>{bundle}}) {
    ProgramChild run = program_run(args, env(), dir_, player);
    EXPECT_EQ(run.status, 1) << args.size();
    EXPECT_EQ(run.err, message(2031)) << args.size();
  }
  ProgramChild run = program_run({bundle}, env(), dir_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, message(2013)) << "the full product needs no descriptor";
}

// Files of the same names in the working and home directories do not
// stand in for the product directory's.
TEST_F(ProcessStartTest, DataFilesComeFromTheProductDirectoryFirst) {
  for (const std::string &place : {dir_, home_})
    for (const char *file : {"charset.dat", "msgs.dat", "cmds.dat"}) plant(place, file);
  ProgramChild run = program_run({"-version"}, env(), dir_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kVersionLine);
  run = program_run({}, env(), dir_);
  EXPECT_EQ(run.err, message(2013)) << "the commands file loaded, the display is next";
}

// A working directory longer than any fixed buffer is read all the same.
TEST_F(ProcessStartTest, DeepWorkingDirectoryIsRead) {
  const std::string part(200, 'd');
  std::string deep = dir_;
  std::vector<int> parents = {open(dir_.c_str(), O_RDONLY | O_DIRECTORY)};
  for (int i = 0; i < 30 && parents.back() >= 0; i++) {  // about 6000 characters
    ASSERT_EQ(mkdirat(parents.back(), part.c_str(), 0700), 0);
    parents.push_back(openat(parents.back(), part.c_str(), O_RDONLY | O_DIRECTORY));
    deep += "/" + part;
  }
  ASSERT_GE(parents.back(), 0);
  ProgramChild run = program_run({"-version"}, env(), deep);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kVersionLine);
  // Removed from the bottom up: the tree is too deep for a path.
  close(parents.back());
  parents.pop_back();
  for (; !parents.empty(); parents.pop_back()) {
    unlinkat(parents.back(), part.c_str(), AT_REMOVEDIR);
    close(parents.back());
  }
}

class ProcessStartXTest : public ProcessStartTest {
 protected:
  void SetUp() override {
    ProcessStartTest::SetUp();
    const char *name = xvfb_display(XVFB_TRUECOLOR);
    ASSERT_NE(name, nullptr);
    display_ = name;
  }
  // The usage lines that follow message 2021.
  static std::string usage(const std::string &argument) {
    char line[1024];
    format_text(line, sizeof line, msgfile_cstr(2021), argument.c_str());
    std::string text = line;
    format_text(line, sizeof line, msgfile_cstr(7500), VORLA_PROGRAM);
    text += line;
    for (int n = 7501; n <= 7510; n++) text += msgfile_cstr(n);
    return text;
  }
  // The modifier row of Alt_L as xmodmap shows it ("" for none).
  std::string alt_row() const {
    std::string map = tool_output({"xmodmap", "-pm"}, display_);
    size_t at = map.find("Alt_L");
    if (at == std::string::npos) return "";
    size_t start = map.rfind('\n', at);
    return map.substr(start == std::string::npos ? 0 : start + 1, 4);
  }
  // Waits until Alt_L is on `row` ("" for none), at most ten seconds.
  bool alt_row_becomes(const std::string &row) const {
    for (int i = 0; i < 200; i++) {
      if (alt_row() == row) return true;
      poll(nullptr, 0, 50);
    }
    return false;
  }

  std::string display_;
};

TEST_F(ProcessStartXTest, BadOptionsPrintTheUsageAndExitOne) {
  for (const std::string bad : {"-unknown", "-dpi", "-%n%s%s%s"}) {
    ProgramChild run = program_run({bad}, env(display_), dir_);
    EXPECT_EQ(run.status, 1) << bad;
    ASSERT_EQ(run.err.rfind(usage(bad), 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\n\t-batch \n"), std::string::npos) << "option words up to their |";
    EXPECT_NE(run.err.find("\t-alert text title \n"), std::string::npos);
    EXPECT_EQ(run.err.find("-dpi\n\t"), std::string::npos) << "-dpi is no option word";
  }
}

// An untouched CSV file quits without the save question, and without a
// report of the leak checker: what the toolkit keeps is suppressed.
TEST_F(ProcessStartXTest, AnUntouchedCsvFileQuitsCleanly) {
  const std::string csv = dir_ + "/plain.csv";
  std::ofstream(csv) << "1,2\n3,4\n";
  ProgramChild run = program_run({csv, "-quit"}, env(display_), dir_, VORLA_PROGRAM, 20000);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("LeakSanitizer"), std::string::npos) << run.err;
}

// With Alt_L on no modifier the program puts it on Mod3 while it runs and
// takes it off at every end: a fatal signal (status 1), a quit and a batch
// run (status 0), and a failed start-up (status 1).
TEST_F(ProcessStartXTest, EveryExitRestoresTheModifierMapWithItsStatus) {
  tool_output({"xmodmap", "-e", "remove mod1 = Alt_L"}, display_);
  ASSERT_TRUE(alt_row_becomes("")) << "Alt_L still on a modifier";

  ProgramChild running = program_start({}, env(display_), dir_);
  ASSERT_TRUE(alt_row_becomes("mod3")) << "Alt_L never reached Mod3";
  kill(running.pid, SIGTERM);
  program_finish(&running, 20000);
  EXPECT_EQ(running.status, 1) << running.err;
  EXPECT_EQ(alt_row(), "");

  ProgramChild quit = program_run({"-quit"}, env(display_), dir_);
  EXPECT_EQ(quit.status, 0) << quit.err;
  EXPECT_EQ(alt_row(), "");
  ProgramChild batch = program_run({"-batch"}, env(display_), dir_);
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(alt_row(), "");

  // No printer description in the product directory: the UI
  // initialisation fails, naming the file.
  ProgramEnv no_fonts = env(display_);
  no_fonts["VORLA3"] = product_with({"charset.dat", "msgs.dat", "cmds.dat"});
  ProgramChild failed = program_run({}, no_fonts, dir_);
  EXPECT_EQ(failed.status, 1) << failed.err;
  EXPECT_NE(failed.err.find("Couldn't find file 'printers.def'."), std::string::npos) << failed.err;
  EXPECT_EQ(alt_row(), "");
  // With it but no font list, the initialisation fails all the same.
  fs::create_directories(no_fonts["VORLA3"] + "/lib/print");
  fs::copy_file(kData + "/printers.def", no_fonts["VORLA3"] + "/lib/print/printers.def");
  failed = program_run({}, no_fonts, dir_);
  EXPECT_EQ(failed.status, 1) << failed.err;
  EXPECT_EQ(failed.err.find("printers.def"), std::string::npos) << failed.err;
  EXPECT_EQ(alt_row(), "");
  tool_output({"xmodmap", "-e", "add mod1 = Alt_L"}, display_);
}

// The cells of a document saved as text: rows end with a carriage
// return, cells are separated by tabs.
std::vector<std::vector<std::string>> text_cells(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(content.str());
  for (std::string line; std::getline(lines, line, '\r');) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Scripts given with -execute after start-up: a formula they put shows its
// value at once and follows an input put after it, and a numeric date
// reads month first, typed or given to datevalue. Column C keeps what the
// scripts saw.
TEST_F(ProcessStartXTest, CommandLineScriptsSeeFormulaValuesAndMonthFirstDates) {
  const std::string saved = dir_ + "/values.txt";
  ProgramChild run =
      program_run({"-batch", "-execute", "OPEN NEW WORKSHEET \"o\"", "-execute",
                   "PUT 3 INTO A1; PUT 1 INTO A2; PUT 2 INTO A3; PUT \"=A1+A2+A3\" INTO B1",
                   "-execute", "PUT B1 INTO C1; PUT 10 INTO A1", "-execute",
                   "PUT B1 INTO C2; PUT \"1/15/2024\" INTO A4; PUT A4 INTO C4; "
                   "PUT datevalue(\"1/15/2024\") INTO C5",
                   "-execute", "SAVE AS TEXT \"" + saved + "\""},
                  env(display_), dir_);
  ASSERT_TRUE(fs::exists(saved)) << run.err;
  const auto rows = text_cells(saved);
  const auto cell = [&](size_t row, size_t column) {
    return row < rows.size() && column < rows[row].size() ? rows[row][column] : "<none>";
  };
  EXPECT_EQ(cell(0, 2), "6") << "the put formula's value";
  EXPECT_EQ(cell(1, 2), "13") << "after A1 became 10";
  const std::string january_15_2024 = "45306";
  EXPECT_EQ(cell(3, 2), january_15_2024);
  EXPECT_EQ(cell(4, 2), january_15_2024);
}

// The runtime player started on a bundle loads the bundle's main entry
// (its last descriptor entry) as the runtime descriptor, and the start-up
// script the descriptor names runs from the bundle too.
TEST_F(ProcessStartXTest, TheRuntimePlayerPlaysTheMainEntryOfItsBundle) {
  const std::string saved = dir_ + "/played.txt";
  const std::string script =
      "OPEN NEW WORKSHEET \"o\"; PUT sysinfo(20) INTO A1; "
      "SAVE AS TEXT \"" +
      saved + "\"";
  const std::string bundle = dir_ + "/budget.brf";
  bundle_test::make_bundle(bundle, dir_,
                           {{"old.dsc", "NAME = \"Outdated\"\n", 2},
                            {"plan.vsc", script, 3},
                            {"budget.dsc",
                             "# the application\nNAME = \"Ledger\"\n"
                             "SCRIPT = \"plan.vsc\"\n",
                             2}});
  const std::string player = dir_ + "/vorlart";
  fs::create_symlink(VORLA_PROGRAM, player);
  ProgramChild run = program_run({"-batch", bundle}, env(display_), dir_, player);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(fs::exists(saved)) << run.err;
  const auto rows = text_cells(saved);
  ASSERT_FALSE(rows.empty());
  ASSERT_FALSE(rows[0].empty());
  EXPECT_EQ(rows[0][0], "Ledger") << "the application name of the main entry";
}

// A batch run has no one to answer a box: what a box would say goes to
// standard error, a question takes the answer of a box that could not be
// shown, and the run ends.
TEST_F(ProcessStartXTest, ABatchRunWritesWhatABoxWouldSayAndEnds) {
  ProgramChild run =
      program_run({"-batch", "-execute", "OPEN \"" + dir_ + "/missing.xls\""}, env(display_), dir_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("the file does not exist"), std::string::npos) << run.err;
}

}  // namespace
