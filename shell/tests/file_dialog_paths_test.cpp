// The file dialog's path parts without a display: "~" expansion, splitting
// into directory, base name and extension, and patterns as extensions.
#include <gtest/gtest.h>
#include <pwd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/file_dialog_impl.h"

namespace {

// Checks the dialog's path helpers with plain strings. The fixture points HOME at a fixed
// directory, so that the expected results are known, and copies the file_dialog global back after
// each test. Joining and pattern lookup read the directory and the patterns from that global, so
// the tests set those fields directly without creating a dialog.
class FileDialogPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *home = std::getenv("HOME");
    saved_home = home != nullptr ? home : "";
    setenv("HOME", "/home/tester", 1);
    saved = file_dialog;
  }
  void TearDown() override {
    setenv("HOME", saved_home.c_str(), 1);
    file_dialog = saved;
  }
  std::string saved_home;
  FileDialogState saved;
};

std::string expand(const char *text) {
  char out[1024];
  return file_dialog_expand_tilde(text, out, sizeof out) ? out : "<too long>";
}

TEST_F(FileDialogPaths, TildeNamesTheHomeDirectory) {
  // Root's home directory differs between systems, so the expected paths are built from the
  // password database.
  const passwd *root = getpwuid(0);
  ASSERT_NE(root, nullptr);
  const std::string root_home = root->pw_dir;
  const struct {
    const char *typed;
    std::string expanded;
  } cases[] = {
      {"~", "/home/tester"},
      {"~/a.txt", "/home/tester/a.txt"},
      {"~root/a.txt", root_home + "/a.txt"},
      {"~root", root_home},
      {"~no_such_user_here/a.txt", "~no_such_user_here/a.txt"},
      {"/x/~/a.txt", "/x/~/a.txt"},
      {"a.txt", "a.txt"},
  };
  for (const auto &c : cases) EXPECT_EQ(expand(c.typed), c.expanded) << c.typed;
  // The expansion /home/tester/a.txt takes 18 characters plus the terminator, which 8 bytes cannot
  // hold.
  char small[8];
  EXPECT_FALSE(file_dialog_expand_tilde("~/a.txt", small, sizeof small));
}

TEST_F(FileDialogPaths, SplitTakesTheDirectoryOnlyWhenThereIsOne) {
  const struct {
    const char *path;
    const char *dir, *base, *ext;
  } cases[] = {
      {"/tmp/a.txt", "/tmp", "a", ".txt"},       {"/a.txt", "/", "a", ".txt"},
      {"/tmp/.profile", "/tmp", ".profile", ""}, {"/tmp/x.tar.gz", "/tmp", "x.tar", ".gz"},
      {"name.csv", "kept", "name", ".csv"},      {"/tmp/dir.d/file", "/tmp/dir.d", "file", ""},
  };
  for (const auto &c : cases) {
    // The preset "kept" shows that a path without a slash, such as name.csv, leaves dir untouched.
    char dir[FILE_DIALOG_DIR_MAX] = "kept", base[FILE_DIALOG_PART_MAX], ext[FILE_DIALOG_PART_MAX];
    file_dialog_split(c.path, true, dir, base, ext);
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(base, c.base) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
}

TEST_F(FileDialogPaths, JoinWritesTheRootWithOneSlash) {
  char out[64];
  std::strcpy(file_dialog.dir, "/");
  ASSERT_TRUE(file_dialog_join("a", ".txt", out, sizeof out));
  EXPECT_STREQ(out, "/a.txt");
  std::strcpy(file_dialog.dir, "/tmp");
  ASSERT_TRUE(file_dialog_join("a", ".txt", out, sizeof out));
  EXPECT_STREQ(out, "/tmp/a.txt");
  // The result /tmp/a.txt needs 10 characters and a terminator, more than the 6 given.
  EXPECT_FALSE(file_dialog_join("a", ".txt", out, 6));
}

TEST_F(FileDialogPaths, PatternsStandForExtensions) {
  LenString star_txt[8], dot_csv[8], star[4];
  c_to_pstr("*.txt", star_txt);
  c_to_pstr(".csv", dot_csv);
  c_to_pstr("*", star);
  const LenString *patterns[] = {star_txt, dot_csv, star};
  file_dialog.patterns = patterns;
  // Four entries over three patterns: index 3 is the all-files entry, which gives an empty
  // extension and has no pattern of its own in the array.
  file_dialog.pattern_count = 4;
  file_dialog.all_files_entry = 1;
  const char *expected[] = {".txt", ".csv", "", ""};
  for (int i = 0; i < 4; i++) {
    LenString ext[PSTR_MAX_LEN + 2];
    file_dialog_pattern_ext(i, ext);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(ext + 1), ext[0]), expected[i]) << i;
  }
}

}  // namespace
