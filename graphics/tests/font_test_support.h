// What the font tests share: the built message file, the URW fonts the
// machine has, and files written into a scratch directory.
#ifndef VORLA_GRAPHICS_TESTS_FONT_TEST_SUPPORT_H
#define VORLA_GRAPHICS_TESTS_FONT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>

#include "foundation/messages.h"

// The URW base fonts (AFM and Type 1 files side by side).
constexpr const char *kUrwFontDir = "/usr/share/fonts/type1/urw-base35";

inline void load_font_messages() {
  LenString name[PSTR_MAX_LEN + 2];
  ASSERT_EQ(load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name)), 1);
}

// The whole file as text ("" when it cannot be read).
std::string font_test_read(const std::string &path);
// Writes `text` to `dir`/`name`.
void font_test_write(const std::string &dir, const std::string &name, const std::string &text);
// A new empty directory under /tmp, and its removal with its files.
std::string font_test_make_dir();
void font_test_remove_dir(const std::string &dir);

#endif
