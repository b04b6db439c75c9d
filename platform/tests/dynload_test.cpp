// The dynamic loader layer against a missing and a real library.
#include "platform/dynload.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DlOpen, MissingLibraryGivesNullAndTheLoadersMessage) {
  platform_dl_error();  // forget earlier errors
  const char *path = "/nonexistent/libvorla_missing.so";
  EXPECT_EQ(platform_dl_open(path), nullptr);
  const char *message = platform_dl_error();
  ASSERT_NE(message, nullptr);
  EXPECT_NE(std::string(message).find(path), std::string::npos) << message;
  // dlerror clears its message when read, so the second call finds none.
  EXPECT_EQ(platform_dl_error(), nullptr);  // reported once
  EXPECT_EQ(platform_dl_open(nullptr), nullptr);
}

TEST(DlOpen, RealLibraryGivesItsSymbols) {
  void *handle = platform_dl_open("libm.so.6");
  // The streamed message is evaluated only when the assertion fails, so a pass leaves the loader's
  // error state alone.
  ASSERT_NE(handle, nullptr) << platform_dl_error();
  auto cosine = reinterpret_cast<double (*)(double)>(platform_dl_symbol(handle, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(platform_dl_symbol(handle, "vorla_no_such_symbol"), nullptr);
  const char *message = platform_dl_error();
  ASSERT_NE(message, nullptr);
  EXPECT_NE(std::string(message).find("vorla_no_such_symbol"), std::string::npos);
  // dlsym may take a null handle as a search of everything loaded, where cos could be found; the
  // wrapper returns null first.
  EXPECT_EQ(platform_dl_symbol(nullptr, "cos"), nullptr);
  // Closing comes last because cosine points into the library.
  EXPECT_EQ(platform_dl_close(handle), 0);
}

}  // namespace
