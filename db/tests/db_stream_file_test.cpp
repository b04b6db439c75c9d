// Files of the database layer: where relative names go, and what reaches
// the file.
#include "db/db_stream_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/pstring.h"

namespace {

// db_file_path leaves a length-prefixed text, so element 0 is the count and the characters start
// at path + 1.
std::string path_of(const char *name, int relative, const char *start) {
  LenString path[PSTR_MAX_LEN + 2] = {0};
  db_file_path(name, static_cast<int16_t>(relative), start, path);
  return std::string(reinterpret_cast<const char *>(path + 1), path[0]);
}

TEST(DbStreamFileTest, RelativeNamesGoUnderTheStartDirectory) {
  // Only a bare name, or one starting with "./", is put under the start directory, and the "./" is
  // kept. "sub/log.txt" stays as it is although relative is 1, and a null start acts as an empty
  // one, giving "/log.txt".
  struct Case {
    const char *name;
    int relative;
    const char *start;
    const char *path;
  } cases[] = {
      {"log.txt", 1, "/home/u", "/home/u/log.txt"},
      {"./log.txt", 1, "/home/u", "/home/u/./log.txt"},
      {"sub/log.txt", 1, "/home/u", "sub/log.txt"},
      {"/tmp/log.txt", 1, "/home/u", "/tmp/log.txt"},
      {"log.txt", 0, "/home/u", "log.txt"},
      {"log.txt", 1, nullptr, "/log.txt"},
  };
  for (const Case &c : cases) EXPECT_EQ(path_of(c.name, c.relative, c.start), c.path) << c.name;
}

class DbStreamFileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X's, so the pattern must be a writable array and not a
    // literal.
    char pattern[] = "/tmp/dbfileXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    name = directory + "/data.txt";
  }
  void TearDown() override {
    // The file goes first, because rmdir removes only an empty directory. A test that made no file
    // just gets an ignored failure here.
    std::remove(name.c_str());
    rmdir(directory.c_str());
  }
  std::string contents() const {
    std::ifstream in(name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::string directory, name;
};

TEST_F(DbStreamFileFiles, WritesAppendAtTheEndWithNothingAdded) {
  auto *file = db_new<DbStreamFile>();
  ASSERT_EQ(file->Create(name.c_str(), 1, 0), 1);
  EXPECT_EQ(file->Write("abc", 3), 1);
  EXPECT_EQ(file->Write("de", 2), 1);
  file->Close();
  ASSERT_EQ(file->Open(name.c_str(), 1, 0), 1);  // an existing file is kept
  EXPECT_EQ(file->Write("f", 1), 1);
  file->Close();
  EXPECT_EQ(contents(), "abcdef");
  ASSERT_EQ(file->Open(name.c_str(), 0, 0), 1);
  char buf[16] = {};
  EXPECT_EQ(file->Read(buf, sizeof buf), 6);
  EXPECT_EQ(file->Read(buf, sizeof buf), 0);
  db_destroy(file);  // closes the file
}

TEST_F(DbStreamFileFiles, ClosedFilesRefuse) {
  auto *file = db_new<DbStreamFile>();
  // Read refuses with -1, because 0 is its answer at the end of a file; the other calls refuse
  // with 0.
  char buf[4];
  EXPECT_EQ(file->Read(buf, sizeof buf), -1);
  EXPECT_EQ(file->Write("x", 1), 0);
  EXPECT_EQ(file->Create(nullptr, 0, 0), 0);
  EXPECT_EQ(file->Exists(name.c_str()), 0);
  db_destroy(file);
}

}  // namespace
