/*
 * Reads and writes whole files in binary mode, so that bytes pass unchanged, and makes and deletes
 * scratch directories. The caller removes each directory it makes.
 */
#include "graphics/tests/font_test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>

std::string font_test_read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void font_test_write(const std::string &dir, const std::string &name, const std::string &text) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out << text;
}

std::string font_test_make_dir() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/vorla_fonts_XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  return dir;
}

void font_test_remove_dir(const std::string &dir) { std::filesystem::remove_all(dir); }
