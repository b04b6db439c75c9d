// The small window services that need no X server: length-prefixed copies
// and the library path rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "shell/window_manager.h"

namespace {

TEST(WindowServices, CopiesOfCStringsAndBaseNames) {
  struct Case {
    const char *text;
    bool base;
    std::string expected;
  } cases[] = {{"abc", false, "abc"},
               {"", false, ""},
               {"/opt/v/lib/libx.so", true, "libx.so"},
               {"plain", true, "plain"},
               {"dir/", true, ""}};
  for (const Case &c : cases) {
    // The two functions differ only in what they copy: the whole text, or the part after the last
    // slash, which is empty for "dir/".
    LenString *copy = c.base ? pstr_dup_base_name(c.text) : pstr_dup_from_c(c.text);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(copy + 1), copy[0]), c.expected) << c.text;
    // The length takes element 0, so for "abc" the terminator is element 4.
    EXPECT_EQ(copy[copy[0] + 1], 0) << "terminated";
    mem_free_and_null(&copy);
  }
  const std::string long_text(400, 'x');
  LenString *copy = pstr_dup_from_c(long_text.c_str());
  // The length is held in one element with a largest value of 255, so the other 145 characters are
  // dropped.
  EXPECT_EQ(copy[0], 255) << "clipped to a length-prefixed string";
  mem_free_and_null(&copy);
}

TEST(WindowServices, LibrariesAreFoundUnderTheProductDirectory) {
  // An array and not a pointer to a literal, because mkdtemp writes the finished name over the six
  // X characters.
  char dir[] = "/tmp/vorla-libXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string lib_dir = std::string(dir) + "/lib/LINUX";
  ASSERT_EQ(std::system(("mkdir -p " + lib_dir).c_str()), 0);
  const char *libc_path = "/lib/x86_64-linux-gnu/libc.so.6";
  // The copy fails where the C library has another path, and the test is then skipped.
  if (std::system(
          (std::string("cp ") + libc_path + " " + lib_dir + "/libx.so 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no library to copy";
  // A value inherited from the environment would otherwise decide the first lookup.
  unsetenv("VORLA3");
  EXPECT_EQ(boundin_dlopen("libx.so"), nullptr) << "without VORLA3 only the library path";
  setenv("VORLA3", dir, 1);
  void *handle = boundin_dlopen("libx.so");
  EXPECT_NE(handle, nullptr) << "found as $VORLA3/lib/LINUX/libx.so";
  EXPECT_EQ(boundin_dlopen("/nowhere/libx.so"), nullptr) << "absolute paths are not searched";
  EXPECT_EQ(boundin_dlopen("libnothere.so"), nullptr);
  // Later tests in the same process must not see the temporary directory.
  unsetenv("VORLA3");
  std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
