// The outline font list from real directories: the URW fonts, and small
// directories that show how an AFM file finds its outline font file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <map>
#include <string>

#include "foundation/memory.h"
#include "foundation/startup_globals.h"
#include "graphics/afm.h"
#include "graphics/font_list.h"
#include "graphics/pairlist.h"
#include "graphics/tests/device_fixture.h"
#include "graphics/tests/font_test_support.h"

namespace {

std::string text_of(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

class FontListLoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_font_messages(); }
  // The lists were rebuilt under a running device: the next start builds
  // them anew.
  static void TearDownTestSuite() { test_device_stop(); }
  void SetUp() override {
    // The pair files are found beside the built message file.
    saved_search_ = startup_globals.search_dir;
    startup_globals.search_dir = const_cast<char *>(VORLA_BUILD_DATA_DIR);
  }
  void TearDown() override {
    startup_globals.search_dir = saved_search_;
    unsetenv("VORLA_FONTDIR");
  }
  // The records by listed name, with the file name of their font file.
  static std::map<std::string, std::string> listed() {
    std::map<std::string, std::string> fonts;
    for (OutlineFontRecord *r = outline_fonts; r != nullptr; r = r->next) {
      std::string path = r->font_path;
      fonts[text_of(r->name)] = path.substr(path.rfind('/') + 1);
    }
    return fonts;
  }
  char *saved_search_ = nullptr;
};

TEST_F(FontListLoadTest, UrwFontsAreListedUnderTheirAliases) {
  setenv("VORLA_FONTDIR", kUrwFontDir, 1);
  ASSERT_EQ(font_list_load(), 1);
  std::map<std::string, std::string> fonts = listed();
  EXPECT_EQ(fonts.size(), 35u);
  EXPECT_EQ(fonts["Helvetica"], "NimbusSans-Regular.t1");
  // Not the first entry that merely contains the base name.
  EXPECT_EQ(fonts["Helvetica-Bold"], "NimbusSans-Bold.t1");
  EXPECT_EQ(fonts["Times-Bold"], "NimbusRoman-Bold.t1");
  EXPECT_EQ(fonts["Symbol"], "StandardSymbolsPS.t1");
  // The X font file's pairs are kept, in file order.
  ASSERT_NE(xfont_name_pairs, nullptr);
  EXPECT_EQ(text_of(xfont_name_pairs->name), "Helvetica");
}

TEST_F(FontListLoadTest, EachAfmFileTakesTheFontFileOfItsOwnBase) {
  std::string dir = font_test_make_dir();
  // Created in this order, many file systems list the longer name first.
  font_test_write(dir, "Sans-Bold.t1", "%!PS-AdobeFont-1.0");
  font_test_write(dir, "Sans-BoldItalic.t1", "%!PS-AdobeFont-1.0");
  font_test_write(dir, "Sans-Bold.afm", "FontName Sans-Bold\n");
  font_test_write(dir, "Sans-BoldItalic.afm", "FontName Sans-BoldItalic\n");
  font_test_write(dir, "Lonely.afm", "FontName Lonely\n");  // no font file: dropped
  font_test_write(dir, "Sans-Bold.afm.bak", "");
  setenv("VORLA_FONTDIR", dir.c_str(), 1);
  ASSERT_EQ(font_list_load(), 1);
  std::map<std::string, std::string> fonts = listed();
  EXPECT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts["Sans-Bold"], "Sans-Bold.t1");
  EXPECT_EQ(fonts["Sans-BoldItalic"], "Sans-BoldItalic.t1");
  font_test_remove_dir(dir);
}

TEST_F(FontListLoadTest, NoOutlineFontFails) {
  std::string dir = font_test_make_dir();
  font_test_write(dir, "readme.txt", "no fonts here");
  setenv("VORLA_FONTDIR", dir.c_str(), 1);
  EXPECT_EQ(font_list_load(), 0);
  EXPECT_EQ(outline_fonts, nullptr);
  setenv("VORLA_FONTDIR", (dir + "/missing").c_str(), 1);
  EXPECT_EQ(font_list_load(), 0);
  font_test_remove_dir(dir);
}

TEST_F(FontListLoadTest, MissingPairFileFails) {
  setenv("VORLA_FONTDIR", kUrwFontDir, 1);
  startup_globals.search_dir = const_cast<char *>("/nonexistent");
  EXPECT_EQ(font_list_load(), 0);
}

TEST_F(FontListLoadTest, TheDirectoryComesFromTheProductDirectoryWithoutTheVariable) {
  unsetenv("VORLA_FONTDIR");
  char *saved = startup_globals.product_dir;
  startup_globals.product_dir = const_cast<char *>("/opt/vorla");
  char dir[1024];
  font_list_directory(dir, sizeof dir);
  EXPECT_STREQ(dir, "/opt/vorla/lib/fonts/type1");
  startup_globals.product_dir = saved;
  setenv("VORLA_FONTDIR", "/elsewhere", 1);
  font_list_directory(dir, sizeof dir);
  EXPECT_STREQ(dir, "/elsewhere");
}

TEST(XFontList, SizesKeepAscendingOrder) {
  XFontFamily family{};
  for (int points : {8, 12, 10, 12}) ASSERT_EQ(xfont_size_add(points, "-x-y", &family), 1);
  std::string order;
  for (XFontSize *s = family.sizes; s != nullptr; s = s->next)
    order += std::to_string(s->points) + " ";
  EXPECT_EQ(order, "8 10 12 12 ");
  while (XFontSize *s = family.sizes) {
    family.sizes = s->next;
    mem_free_and_null(&s->x_name);
    mem_free_and_null(&s);
  }
}

}  // namespace
