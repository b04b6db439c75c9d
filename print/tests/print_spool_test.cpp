// Handing a document to a file or to the print program: the private spool
// file, the argument list, where the program is taken from, and a start
// that fails.
#include "print/print_spool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/startup_globals.h"

namespace {

class PrintSpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/spoolXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    const char *tmp = std::getenv("TMPDIR");
    had_tmpdir_ = tmp != nullptr;
    if (had_tmpdir_) saved_tmpdir_ = tmp;
    setenv("TMPDIR", dir_.c_str(), 1);
    pending_error = PendingError{};
    if (msgfile_cstr(4000)[0] == '\0') {
      LenString name[PSTR_MAX_LEN + 2];
      ASSERT_EQ(load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name)), 1);
      loaded_messages_ = true;
    }
  }
  void TearDown() override {
    if (loaded_messages_) msgfile_unload();
    if (had_tmpdir_)
      setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    std::system(("rm -rf " + dir_).c_str());
    pending_error = PendingError{};
  }
  static std::string read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_, saved_tmpdir_;
  bool had_tmpdir_ = false;
  bool loaded_messages_ = false;
};

TEST_F(PrintSpoolTest, SpoolFileIsPrivateAndNew) {
  char path[1024] = "";
  ASSERT_EQ(print_spool_write("%!PS\n", 5, path, sizeof path), 1);
  const std::string name = path;
  EXPECT_EQ(name.rfind(dir_ + "/Tlmr", 0), 0u) << name;
  struct stat st {};
  ASSERT_EQ(stat(path, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(read(name), "%!PS\n");
  // The next spool file is another one.
  char second[1024] = "";
  ASSERT_EQ(print_spool_write("x", 1, second, sizeof second), 1);
  EXPECT_NE(name, std::string(second));
}

TEST_F(PrintSpoolTest, ChosenFileIsReplaced) {
  const std::string chosen = dir_ + "/out.ps";
  std::ofstream(chosen) << "an older and longer text";
  char path[1024];
  snprintf(path, sizeof path, "%s", chosen.c_str());
  ASSERT_EQ(print_spool_write("new", 3, path, sizeof path), 1);
  EXPECT_EQ(read(chosen), "new");
}

TEST_F(PrintSpoolTest, FailureLeavesNoFileAndReports) {
  struct Case {
    std::string tmpdir, chosen;
  } cases[] = {
      {dir_ + "/missing", ""},
      {dir_, dir_ + "/missing/out.ps"},
  };
  for (const Case &c : cases) {
    setenv("TMPDIR", c.tmpdir.c_str(), 1);
    pending_error = PendingError{};
    char path[1024];
    snprintf(path, sizeof path, "%s", c.chosen.c_str());
    EXPECT_EQ(print_spool_write("x", 1, path, sizeof path), 0) << c.tmpdir;
    EXPECT_NE(pending_error.pending_code, 0) << c.tmpdir;
  }
  EXPECT_EQ(std::system(("test -z \"$(ls " + dir_ + ")\"").c_str()), 0);
}

TEST_F(PrintSpoolTest, ArgumentsInOrder) {
  SpoolJob job{"-d", "", "-n2", "POSTSCRIPT", "MONOCHROME", 12240, 15840, 300, "/opt/vorla"};
  SpoolArgv args;
  print_spool_argv(&job, "/opt/vorla/bin/vlprint", "/tmp/Tlmr1", &args);
  std::vector<std::string> got(args.argv, args.argv + args.count);
  EXPECT_EQ(got, (std::vector<std::string>{"/opt/vorla/bin/vlprint", "-d", "-n2", "POSTSCRIPT",
                                           "MONOCHROME", " 8.50", "11.00", "300", "/opt/vorla",
                                           "/tmp/Tlmr1"}));
  EXPECT_EQ(args.argv[args.count], nullptr);
  job.printer_argument = "-PFile";
  job.copies_argument = "";
  job.print_argument = "";
  print_spool_argv(&job, "p", "s", &args);
  got.assign(args.argv, args.argv + args.count);
  EXPECT_EQ(got, (std::vector<std::string>{"p", "", "-PFile", "POSTSCRIPT", "MONOCHROME", " 8.50",
                                           "11.00", "300", "/opt/vorla", "s"}));
}

// The program comes from the product directory's bin, never from the
// working directory.
TEST_F(PrintSpoolTest, ProgramFromTheProductDirectory) {
  const std::string bin = dir_ + "/" + msgfile_cstr(4001);
  const std::string program = bin + "/" + msgfile_cstr(4000);
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n";
  ASSERT_EQ(chmod(program.c_str(), 0700), 0);
  char *saved = startup_globals.product_dir;
  startup_globals.product_dir = dir_.data();
  char found[1024];
  const int ok = print_spool_program(found, sizeof found);
  startup_globals.product_dir = saved;
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(std::string(found), program);

  SpoolJob job{"", "", "", "POSTSCRIPT", "MONOCHROME", 12240, 15840, 72, "/opt/vorla"};
  SpoolArgv args;
  print_spool_argv(&job, found, "/tmp/Tlmr1", &args);
  pid_t child = -1;
  ASSERT_EQ(print_spool_start(&args, &child), 1);
  int status = 0;
  // The reaper may have taken the child already; the arguments are what
  // counts.
  waitpid(child, &status, 0);
  EXPECT_EQ(read(program + ".args"),
            "\nPOSTSCRIPT\nMONOCHROME\n 8.50\n11.00\n72\n/opt/vorla\n/tmp/Tlmr1\n");
}

TEST_F(PrintSpoolTest, FailedStartIsReported) {
  SpoolJob job{"", "", "", "", "", 0, 0, 0, ""};
  SpoolArgv args;
  print_spool_argv(&job, (dir_ + "/absent").c_str(), "s", &args);
  EXPECT_EQ(print_spool_start(&args, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, 2014);
}

}  // namespace
