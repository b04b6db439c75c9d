// The library frame: memory wrappers, digit counts, the debug log and the
// data-file search.
#include "locale/frame.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

// Passed by address in place of a context: the search code cannot know this test type, so the
// error word has to stay at its very start, where the search stores its result.
struct ErrorRecord {
  int32_t error = 0;
};

// A request for zero bytes gives null, and both release functions accept null, so callers need no
// check of their own before freeing.
TEST(LocaleFrame, MemoryWrappers) {
  EXPECT_EQ(gl_mem_alloc(0), nullptr);
  gl_free(nullptr);
  gl_free_ptr(nullptr);
  void *block = gl_mem_alloc(3);
  ASSERT_NE(block, nullptr);
  gl_free_ptr(block);
}

// Zero counts as one digit and a minus sign is not counted, so -5 gives 1. In base 16, 255 is FF
// with 2 digits and 256 is 100 with 3.
TEST(LocaleFrame, DigitCounts) {
  struct Case {
    int32_t value;
    int32_t base;
    int32_t digits;
  } signed_cases[] = {{0, 10, 1}, {-5, 10, 1}, {9, 10, 1}, {10, 10, 2}, {255, 16, 2}, {256, 16, 3}};
  for (const Case &c : signed_cases) {
    EXPECT_EQ(gl_digits_signed(c.value, c.base), c.digits) << c.value;
  }
  EXPECT_EQ(gl_digits_unsigned(1000, 10), 4);
  EXPECT_EQ(gl_digits_unsigned(0, 10), 1);
  EXPECT_EQ(gl_digits_unsigned(0xFFFFFFFF, 16), 8);
}

// The search through replaced services: a private environment and an
// opener that records every path it is asked for.
std::map<std::string, std::string> environment;
// Kept in the order of the calls, so a comparison with it checks the order of the search as well
// as the paths.
std::vector<std::string> attempts;
std::string openable;

// The pointer leads into the map's own string and holds until that entry is changed or erased. A
// variable set to nothing gives an empty text, not null.
char *fake_getenv(const char *name) {
  auto found = environment.find(name);
  return found == environment.end() ? nullptr : found->second.data();
}

// Records the path before deciding, so failed opens show up too. A match opens /dev/null, which
// gives the caller a real stream to close without needing a file at that path.
FILE *recording_fopen(const char *path, const char *mode) {
  attempts.push_back(path);
  return path == openable ? fopen("/dev/null", mode) : nullptr;
}

class LocaleSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    environment.clear();
    attempts.clear();
    openable.clear();
    // The cast drops the function's signature, so the compiler no longer checks that the fake
    // matches what the service slot is called with.
    gl_set_os_service(nullptr, GL_SVC_GETENV, reinterpret_cast<GlServiceFn>(fake_getenv));
    gl_set_os_service(nullptr, GL_SVC_FOPEN, reinterpret_cast<GlServiceFn>(recording_fopen));
  }
  // Takes the fakes out again, so that tests run later in this process do not depend on the
  // globals above.
  void TearDown() override {
    gl_set_os_service(nullptr, GL_SVC_GETENV, nullptr);
    gl_set_os_service(nullptr, GL_SVC_FOPEN, nullptr);
  }
  // Searches and closes what opened; the error word after it.
  int32_t search(const char *name, bool *opened) {
    ErrorRecord record;
    FILE *stream = gl_search_open_svc(&record, name, "lc", "11");
    *opened = stream != nullptr;
    if (stream) fclose(stream);
    return record.error;
  }
};

// The empty elements at the start and between the two colons give no attempt, and with GL_PATH set
// the base in TALMORANDIR is not tried afterwards.
TEST_F(LocaleSearch, GlPathTriesEachElementOnly) {
  environment["GL_PATH"] = ":/a::/b";
  environment["TALMORANDIR"] = "/t";
  // Starts as the opposite of what is expected, so the check below fails if the value is not
  // written.
  bool opened = true;
  EXPECT_EQ(search("N", &opened), GL_ERR_NO_FILE);
  EXPECT_FALSE(opened);
  EXPECT_EQ(attempts, (std::vector<std::string>{"/a/N", "/b/N"}));
}

// The search stops at /b/N, so /c is not asked for.
TEST_F(LocaleSearch, TheFirstThatOpensWins) {
  environment["GL_PATH"] = "/a:/b:/c";
  openable = "/b/N";
  bool opened = false;
  EXPECT_EQ(search("N", &opened), 0);
  EXPECT_TRUE(opened);
  EXPECT_EQ(attempts, (std::vector<std::string>{"/a/N", "/b/N"}));
}

// The directory with the version, lc11, comes before the plain lc.
TEST_F(LocaleSearch, WithoutVariablesTheBuiltInBaseIsSearched) {
  bool opened = true;
  EXPECT_EQ(search("default.lco", &opened), GL_ERR_NO_FILE);
  EXPECT_EQ(attempts, (std::vector<std::string>{"/usr/talmoran/lkq/lc11/default.lco",
                                                "/usr/talmoran/lkq/lc/default.lco"}));
}

// An empty GL_PATH counts as unset and does not stop the search from using the base.
TEST_F(LocaleSearch, TalmorandirIsTheBase) {
  environment["TALMORANDIR"] = "/t";
  environment["GL_PATH"] = "";
  bool opened = true;
  search("en_us/0333.lco", &opened);
  EXPECT_EQ(attempts,
            (std::vector<std::string>{"/t/lkq/lc11/en_us/0333.lco", "/t/lkq/lc/en_us/0333.lco"}));
}

TEST_F(LocaleSearch, AbsoluteAndEscapedNamesAreNotSearched) {
  environment["GL_PATH"] = "/a";
  bool opened = true;
  EXPECT_EQ(search("/x/y.lco", &opened), GL_ERR_NO_FILE);
  // Each \xff byte is turned into a slash, giving /x/y.lco. The escape ends there because x and y
  // are not hex digits; a name starting with a to f would be swallowed by it.
  EXPECT_EQ(search("\xffx\xffy.lco", &opened), GL_ERR_NO_FILE);
  EXPECT_EQ(attempts, (std::vector<std::string>{"/x/y.lco", "/x/y.lco"}));
}

// 1020 + 3 makes the 1023 bytes of the variable. The first path would need 1020 + 1 + 10 = 1031
// bytes and is passed over without an open; the search goes on with /b.
TEST_F(LocaleSearch, PathsTooLongForTheBufferAreSkipped) {
  // The variable's 1023 bytes all count; the first path passes 1023.
  environment["GL_PATH"] = std::string(1020, 'd') + ":/b";
  bool opened = true;
  search("0123456789", &opened);
  EXPECT_EQ(attempts, (std::vector<std::string>{"/b/0123456789"}));
}

TEST(LocaleSearchFiles, TheStandardFormOpensRealFiles) {
  char directory[] = "/tmp/lkqsearchXXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  std::string path = std::string(directory) + "/lkq/cm3";
  ASSERT_EQ(system(("mkdir -p " + path).c_str()), 0);
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // search opens the file.
  std::ofstream(path + "/registry") << "x\n";
  setenv("TALMORANDIR", directory, 1);
  // A GL_PATH left in the real environment would be searched in place of the base.
  unsetenv("GL_PATH");
  ErrorRecord record;
  FILE *stream = gl_search_open_std(&record, "registry", "cm", "3");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(fgetc(stream), 'x');
  fclose(stream);
  unsetenv("TALMORANDIR");
  ASSERT_EQ(system(("rm -rf " + std::string(directory)).c_str()), 0);
}

// The log switches are read once per process: each case runs this test
// program again in a directory of its own, where the case below searches
// the name it is given; the parent reads the log file.
TEST(LocaleLogChild, SearchesTheGivenName) {
  const char *name = getenv("VORLA_LKQ_LOG_CHILD");
  if (!name) GTEST_SKIP() << "runs as the child of the log cases";
  ErrorRecord record;
  EXPECT_EQ(gl_search_open_svc(&record, name, "lc", "11"), nullptr);
  EXPECT_EQ(record.error, GL_ERR_NO_FILE);
}

// Returns the log's text, which is empty when no log was written. Failures come back as words, so
// a test expecting an empty log does not pass by accident.
std::string log_in_child(const char *lkqlog, const char *name) {
  char directory[] = "/tmp/lkqlogXXXXXX";
  if (!mkdtemp(directory)) return "mkdtemp failed";
  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    // The log is written to the current directory, so moving there keeps each case's lkq.log
    // apart. _exit leaves without running the exit handlers copied from the parent.
    if (chdir(directory) != 0) _exit(2);
    if (lkqlog) setenv("LKQLOG", lkqlog, 1);
    unsetenv("LKQDEBUG");
    setenv("VORLA_LKQ_LOG_CHILD", name, 1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    // Runs this same binary afresh, since a mere fork would inherit switches already read. The
    // line after it is reached just when the exec fails.
    execl("/proc/self/exe", "locale_tests", "--gtest_filter=LocaleLogChild.*",
          static_cast<char *>(nullptr));
    _exit(4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::string log_path = std::string(directory) + "/lkq.log";
  std::ifstream log(log_path);
  std::stringstream text;
  text << log.rdbuf();
  // The file has to go first, as rmdir removes an empty directory only.
  std::remove(log_path.c_str());
  rmdir(directory);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return text.str();
}

// The first two letters decide, in either case, which is why "only" switches the log on too.
TEST(LocaleLog, SwitchesOnInAnyLetterCase) {
  for (const char *on : {"ON", "On", "oN", "only"}) {
    std::string log = log_in_child(on, "/nonexistent/x.lco");
    EXPECT_EQ(log.rfind("----\nLKQ log started ", 0), 0u) << on;
    // The attempt and the final line both name the absolute path.
    std::string tail =
        "----\nCould not open: /nonexistent/x.lco\nCould not open: /nonexistent/x.lco\n";
    // A shorter log would make the unsigned subtraction below wrap round.
    ASSERT_GE(log.size(), tail.size()) << on;
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << on;
  }
}

TEST(LocaleLog, StaysOffOtherwise) {
  for (const char *off : {"of", "", "yes"}) {
    EXPECT_EQ(log_in_child(off, "/nonexistent/x.lco"), "") << off;
  }
  EXPECT_EQ(log_in_child(nullptr, "/nonexistent/x.lco"), "");
}

}  // namespace
