// Test helpers of the stream layer: a scratch directory of real files,
// LenString literals, a fixture that points the search places at the
// scratch directory and loads the built message files, and a way to run
// code in a second process.
#ifndef VORLA_FOUNDATION_TESTS_STREAM_TEST_UTIL_H
#define VORLA_FOUNDATION_TESTS_STREAM_TEST_UTIL_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/startup_globals.h"
#include "foundation/stream.h"

namespace stream_test {

// A LenString (with a NUL after it) made from a std::string.
struct P {
  LenString b[258] = {};
  explicit P(const std::string &s) {
    b[0] = static_cast<LenString>(s.size());
    memcpy(b + 1, s.data(), s.size());
  }
  operator const LenString *() const { return b; }
  operator LenString *() { return b; }
};

inline std::string str(const LenString *s) {
  return s == nullptr ? std::string() : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Where find_file finds `name`, which must give `expect`; a NUL follows
// the place found.
inline std::string found_file(const std::string &name, int expect) {
  LenString dest[258] = {};
  EXPECT_EQ(find_file(P(name), dest), expect) << name;
  EXPECT_EQ(dest[dest[0] + 1], 0);
  return str(dest);
}

inline void write_file(const std::string &path, const std::string &content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Names in `dir` other than . and .., sorted.
inline std::string dir_listing(const std::string &dir) {
  std::string names;
  std::vector<std::string> all;
  for (const auto &e : std::filesystem::directory_iterator(dir))
    all.push_back(e.path().filename().string());
  std::sort(all.begin(), all.end());
  for (const auto &n : all) names += n + " ";
  return names;
}

// Runs `body` in a child process (as the user nobody when `unprivileged`
// and the tests run as root) and gives its result, or -1 when the child
// died.
inline int in_child(const std::function<int()> &body, bool unprivileged = false) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(body());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Points the search places at a fresh scratch directory (start directory
// `dir`, HOME `dir`/home), loads the built message files and clears the
// pending error; puts everything back afterwards.
class StreamEnv : public ::testing::Test {
 protected:
  std::string dir;
  std::string home;

  void SetUp() override {
    char tmpl[] = "/tmp/vlstreamXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    chmod(tmpl, 0755);  // the unprivileged child tests reach into it
    home = dir + "/home";
    mkdir(home.c_str(), 0755);
    saved_ = startup_globals;
    void *start = nullptr;
    ASSERT_TRUE(mem_dup_block(dir.c_str(), &start, dir.size() + 1));
    startup_globals.start_dir = static_cast<char *>(start);
    startup_globals.home_dir = const_cast<char *>(home.c_str());
    startup_globals.search_dir = nullptr;
    startup_globals.product_dir = nullptr;
    startup_globals.locking = 1;
    ASSERT_EQ(load_message_file(P(VORLA_BUILD_DATA_DIR "/msgs.dat")), 1);
    ASSERT_EQ(msg_load_core_file(P(VORLA_BUILD_DATA_DIR "/coremsgs.dat")), 1);
    pending_error = PendingError{};
  }

  void TearDown() override {
    msgfile_unload();
    msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
    mem_free_and_null(&startup_globals.start_dir);
    startup_globals = saved_;
    pending_error = PendingError{};
    std::filesystem::remove_all(dir);
  }

  std::string path(const std::string &name) const { return dir + "/" + name; }

 private:
  StartupGlobals saved_{};
};

}  // namespace stream_test

#endif
