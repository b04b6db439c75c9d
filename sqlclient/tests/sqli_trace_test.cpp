/*
 * Checks the protocol trace that SQLIDEBUG turns on: settings that are refused, the binary record
 * mode and the hex text mode. A case sets the variable, calls sqli_trace_init, sends buffers
 * through sqli_trace_buffer and reads back the file named after the prefix and the process id. The
 * trace state belongs to the process, so it is released before and after a test, and a new setting
 * needs a release before the next init.
 */
#include "sqlclient/esql/sqli_trace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sqlclient/tests/assoc_fixture.h"

namespace {

class ProtocolTrace : public AssocDir {
 protected:
  void SetUp() override {
    AssocDir::SetUp();
    sqli_trace_release();
  }
  void TearDown() override {
    sqli_trace_release();
    // Left in place, the setting would reach the next test that starts a trace.
    unsetenv("SQLIDEBUG");
    AssocDir::TearDown();
  }
  std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(ProtocolTrace, RefusesABadSetting) {
  for (const char *value : {"2", "2:", "2x"}) {
    set("SQLIDEBUG", value);
    testing::internal::CaptureStderr();
    sqli_trace_init();
    EXPECT_EQ("Invalid syntax for SQLIDEBUG environment variable.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(SQLI_TRACE_OFF, sqli_trace_mode());
    // Without this the init for the next value would do nothing.
    sqli_trace_release();
  }
  set("SQLIDEBUG", "3:x");
  // The form is right here, but the mode is neither 1 nor 2, so the trace stays off.
  sqli_trace_init();
  EXPECT_EQ(SQLI_TRACE_OFF, sqli_trace_mode());
}

TEST_F(ProtocolTrace, RecordsBuffersInANewPrivateFile) {
  std::string prefix = dir_ + "/trace";
  set("SQLIDEBUG", ("2:" + prefix).c_str());
  sqli_trace_init();
  ASSERT_EQ(SQLI_TRACE_RECORD, sqli_trace_mode());
  const uint8_t data[] = {0, 53, 0, 12};
  sqli_trace_buffer(1, 1, nullptr, data, sizeof data);
  sqli_trace_buffer(0, 1, nullptr, data, 2);
  sqli_trace_buffer(1, 1, nullptr, data, 0);  // nothing for an empty send
  std::string path = prefix + "_" + std::to_string(getpid());
  std::string file = read_file(path);
  // The file header takes 8 bytes. A record is 2 letters, a 4-byte length with the high byte
  // first, 8 bytes not compared here, and the data: 8 + 18 + 16 = 42. So the first data starts at
  // 22 and the second record at 26.
  ASSERT_EQ(8u + 2 + 4 + 8 + 4 + 2 + 4 + 8 + 2, file.size());
  EXPECT_EQ(std::string("SQLI\0\0\0\1CS\0\0\0\4", 14), file.substr(0, 14));
  EXPECT_EQ(std::string("\0\x35\0\x0c", 4), file.substr(22, 4));
  EXPECT_EQ(std::string("SC\0\0\0\2", 6), file.substr(26, 6));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);

  // A child traces into a file of its own, after a marker in this one.
  pid_t child = fork();
  if (child == 0) {
    sqli_trace_buffer(1, 0, nullptr, data, sizeof data);
    // _exit keeps the child from running the test program's exit handlers and flushing its copied
    // buffers.
    _exit(0);
  }
  int status = 0;
  // The child must be done before either file is read.
  waitpid(child, &status, 0);
  std::string own = read_file(prefix + "_" + std::to_string(child));
  EXPECT_EQ(std::string("SQLI\0\0\0\1SC\0\0\0\4", 14), own.substr(0, 14));
  std::string parent = read_file(path);
  ASSERT_EQ(file.size() + 6, parent.size());
  EXPECT_EQ("CF", parent.substr(file.size(), 2));
}

TEST_F(ProtocolTrace, TextModeWritesBytesInHex) {
  std::string prefix = dir_ + "/text";
  set("SQLIDEBUG", ("1:" + prefix).c_str());
  sqli_trace_init();
  ASSERT_EQ(SQLI_TRACE_TEXT, sqli_trace_mode());
  // One byte more than a row of 16 holds, so the dump has to start a second row.
  uint8_t data[17];
  for (int i = 0; i < 17; ++i) data[i] = static_cast<uint8_t>(i);
  sqli_trace_buffer(0, 1, reinterpret_cast<void *>(0x10), data, sizeof data);
  std::string text = read_file(prefix + "_" + std::to_string(getpid()));
  EXPECT_EQ(
      "\r\n S->C (0x10)  17\r\n   0   1   2   3   4   5   6   7   8   9   a   b   c   d   e"
      "   f\r\n  10",
      text);
  // A second start in the same process does nothing, and an existing
  // file is never written through.
  sqli_trace_init();
  // After the release the next init is a real start again, and it meets the file made above under
  // the same process id.
  sqli_trace_release();
  testing::internal::CaptureStderr();
  sqli_trace_init();
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Can't open file"));
  EXPECT_EQ(SQLI_TRACE_TEXT, sqli_trace_mode());  // text mode goes on to standard error
}

}  // namespace
