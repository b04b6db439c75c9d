// Message-file tests: the build's message files reached through a short
// link (the path search refuses long installation directories), the
// settings they read cleared, and the message state forgotten between
// tests; and a writer of small message files of our own.
#ifndef VORLA_SQLCLIENT_TESTS_MESSAGE_FILES_FIXTURE_H
#define VORLA_SQLCLIENT_TESTS_MESSAGE_FILES_FIXTURE_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_msgfile.h"

struct TestMessage {
  int32_t number;
  std::string text;
};

inline void put_be(std::string &out, uint32_t value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A message file of `kind` ('h' or 'i') with the messages in the order
// given; `count` overrides the stated entry count when not -1.
inline std::string message_file_bytes(const std::vector<TestMessage> &messages, char kind = 'i',
                                      int count = -1) {
  const int entry = kind == 'i' ? 10 : 8;
  std::string out = "\xFE";
  out.push_back(kind);
  put_be(out, static_cast<uint32_t>(count == -1 ? static_cast<int>(messages.size()) : count), 2);
  uint32_t offset = static_cast<uint32_t>(4 + entry * messages.size());
  for (const TestMessage &m : messages) {
    put_be(out, static_cast<uint32_t>(m.number), kind == 'i' ? 4 : 2);
    put_be(out, static_cast<uint32_t>(m.text.size()), 2);
    put_be(out, offset, 4);
    offset += static_cast<uint32_t>(m.text.size());
  }
  for (const TestMessage &m : messages) out += m.text;
  return out;
}

inline void write_bytes(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class MessageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    forget();
    char dir[] = "/tmp/sqmXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    dir_ = dir;
    link_ = dir_ + "/d";
    ASSERT_EQ(0, symlink(VORLA_BUILD_DATA_DIR, link_.c_str()));
    setenv("TALMORANDIR", link_.c_str(), 1);
  }
  void TearDown() override {
    forget();
    ASSERT_EQ(0, std::system(("rm -rf " + dir_).c_str()));
  }
  // The settings and the message state as at process start.
  static void forget() {
    for (const char *name : {"TALMORANDIR", "DBLANG", "LANG", "CLIENT_LOCALE", "DBNLS"})
      unsetenv(name);
    cli_env_release();
    sqlval_msgfile_close();
    std::memset(&sqlval_context()->messages, 0, sizeof(MessageFileState));
  }
  // Makes `relative` (with its directories) under the private directory.
  std::string make_file(const std::string &relative, const std::string &bytes) {
    const std::string path = dir_ + "/" + relative;
    for (size_t slash = path.find('/', dir_.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
      mkdir(path.substr(0, slash).c_str(), 0755);
    write_bytes(path, bytes);
    return path;
  }
  // Uses the private directory as the installation directory.
  void install_here() {
    setenv("TALMORANDIR", dir_.c_str(), 1);
    sqlval_msgfile_close();
    std::memset(&sqlval_context()->messages, 0, sizeof(MessageFileState));
  }
  std::string dir_;
  std::string link_;
};

#endif
