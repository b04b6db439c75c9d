// The library path rule of add-in libraries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "extern/boundin.h"

namespace {

// Checks that boundin_dlopen finds a bare library name under lib/LINUX of the directory VORLA3
// names, and only there once the ordinary library path has failed, while an absolute path is taken
// as it is.
TEST(BoundinDlopen, LibrariesAreFoundUnderTheProductDirectory) {
  char dir[] = "/tmp/vorla-libXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string lib_dir = std::string(dir) + "/lib/LINUX";
  ASSERT_EQ(std::system(("mkdir -p " + lib_dir).c_str()), 0);
  const char *libc_path = "/lib/x86_64-linux-gnu/libc.so.6";
  // Any loadable library serves, so the system's C library is copied under a name that the
  // ordinary search does not know.
  if (std::system(
          (std::string("cp ") + libc_path + " " + lib_dir + "/libx.so 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no library to copy";
  unsetenv("VORLA3");
  EXPECT_EQ(boundin_dlopen("libx.so"), nullptr) << "without VORLA3 only the library path";
  setenv("VORLA3", dir, 1);
  void *handle = boundin_dlopen("libx.so");
  EXPECT_NE(handle, nullptr) << "found as $VORLA3/lib/LINUX/libx.so";
  EXPECT_EQ(boundin_dlopen("/nowhere/libx.so"), nullptr) << "absolute paths are not searched";
  EXPECT_EQ(boundin_dlopen("libnothere.so"), nullptr);
  unsetenv("VORLA3");
  std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
