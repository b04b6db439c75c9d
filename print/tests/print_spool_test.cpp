// Handing a document to a file or to the print program: the private spool
// file, the argument list, where the program is taken from, and a start
// that fails.
#include "print/print_spool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/errors.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/startup_globals.h"

// The files this program asks open() to create while `watching_opens`,
// with their flags. The C library's own exclusive creation (mkostemp)
// does not come through here; a plain open() of a spool name does.
std::vector<std::pair<std::string, int>> created_by_open;
bool watching_opens = false;

extern "C" int open(const char *path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  if (watching_opens && (flags & O_CREAT) != 0) created_by_open.emplace_back(path, flags);
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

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

// The spool file's name is made and the file created in one exclusive
// step, private whatever the umask: a name planted in the spool directory
// between the two is never written through.
TEST_F(PrintSpoolTest, TheSpoolFileIsCreatedExclusively) {
  const mode_t saved_mask = umask(0);
  created_by_open.clear();
  watching_opens = true;
  char path[1024] = "";
  const int written = print_spool_write("%!PS\n", 5, path, sizeof path);
  watching_opens = false;
  umask(saved_mask);
  ASSERT_EQ(written, 1);
  for (const auto &[name, flags] : created_by_open) {
    if (name.rfind(dir_, 0) == 0) {
      EXPECT_NE(flags & O_EXCL, 0) << name;
    }
  }
  struct stat st {};
  ASSERT_EQ(lstat(path, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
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

// Without the product's program, PATH is searched in its absolute
// directories only: an empty or relative entry would name the working
// directory, where anybody may have left a program of that name.
TEST_F(PrintSpoolTest, TheWorkingDirectoryIsNeverSearched) {
  const std::string name = msgfile_cstr(4000);
  ASSERT_EQ(name.find('/'), std::string::npos);
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0700), 0);
  for (const std::string &program : {dir_ + "/" + name, dir_ + "/sub/" + name}) {
    std::ofstream(program) << "#!/bin/sh\nexit 0\n";
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
  }
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  const char *path = std::getenv("PATH");
  const std::string saved_path = path != nullptr ? path : "";
  const char *vorla3 = std::getenv("VORLA3");
  const bool had_vorla3 = vorla3 != nullptr;
  const std::string saved_vorla3 = had_vorla3 ? vorla3 : "";
  unsetenv("VORLA3");
  char *saved_product = startup_globals.product_dir;
  startup_globals.product_dir = nullptr;
  char found[1024];
  for (const char *entries : {"", ":", "/nonexistent::/also-not", ".", "./", "sub", "/x:sub"}) {
    setenv("PATH", entries, 1);
    EXPECT_EQ(print_spool_program(found, sizeof found), 0) << "PATH=" << entries << ": " << found;
  }
  setenv("PATH", ("/nonexistent:" + dir_ + "/sub").c_str(), 1);
  const int absolute = print_spool_program(found, sizeof found);
  startup_globals.product_dir = saved_product;
  if (had_vorla3) setenv("VORLA3", saved_vorla3.c_str(), 1);
  setenv("PATH", saved_path.c_str(), 1);
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(absolute, 1);
  EXPECT_EQ(std::string(found), dir_ + "/sub/" + name);
}

TEST_F(PrintSpoolTest, FailedStartIsReported) {
  SpoolJob job{"", "", "", "", "", 0, 0, 0, ""};
  SpoolArgv args;
  print_spool_argv(&job, (dir_ + "/absent").c_str(), "s", &args);
  EXPECT_EQ(print_spool_start(&args, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, 2014);
}

}  // namespace
