// The X font catalogue from X font files written for each case, listed
// on the private Xvfb.
#include <gtest/gtest.h>
// After gtest: X defines None.
#include <X11/Xlib.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "foundation/startup_globals.h"
#include "graphics/font_list.h"
#include "graphics/screen_font.h"
#include "graphics/tests/device_fixture.h"
#include "graphics/tests/font_test_support.h"
#include "graphics/xdisplay.h"
#include "testsupport/xvfb_fixture.h"

namespace {

// Each case writes its own xfonts.lst and sets the resolution if it matters, then calls
// font_list_init and looks at the catalogue through first_name. The alias file and the outline
// fonts stay the same unless a case replaces them.
class FontListXTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(test_device_start(XVFB_TRUECOLOR)); }
  // The device's catalogues were replaced: the next start builds them anew.
  static void TearDownTestSuite() { test_device_stop(); }
  void SetUp() override {
    dir_ = font_test_make_dir();
    font_test_write(dir_, "fontalias.lst",
                    "PAIRLIST\nPAIR NAME \"NimbusSans-Regular\" VALUE \"Helvetica\"\n");
    setenv("VORLA_FONTDIR", kUrwFontDir, 1);
    // Points into the buffer of dir_, so dir_ must not change while the pointer is set; TearDown
    // clears it before the fixture and its string go away.
    startup_globals.search_dir = const_cast<char *>(dir_.c_str());
  }
  void TearDown() override {
    startup_globals.search_dir = nullptr;
    // A resolution set by one case, or switched by font_list_init, must not carry over to the
    // next.
    xfont_resolution_x = xfont_resolution_y = 0;
    font_test_remove_dir(dir_);
  }
  void x_font_file(const std::string &pairs) {
    font_test_write(dir_, "xfonts.lst", "PAIRLIST\n" + pairs);
  }
  // Gives an empty string for a family that is not in the catalogue, so a case fails on its
  // comparison instead of following a null pointer.
  static std::string first_name(const char *family) {
    LenString name[PSTR_MAX_LEN + 2];
    const XFontSize *size = xfont_find(c_to_pstr(family, name), -1);
    return size != nullptr ? size->x_name : "";
  }
  std::string dir_;
};

// A one-character bitmap font at 72 dots per inch, served unscaled from a
// directory added to the server's font path for the test.
const char kMiniBdf[] =
    "STARTFONT 2.1\nFONT -vorla-test-medium-r-normal--10-100-72-72-c-60-iso8859-1\n"
    "SIZE 10 72 72\nFONTBOUNDINGBOX 6 10 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 8\n"
    "FONT_DESCENT 2\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 600 0\n"
    "DWIDTH 6 0\nBBX 6 10 0 -2\nBITMAP\n00\n30\n48\n84\n84\nFC\n84\n84\n00\n00\nENDCHAR\n"
    "ENDFONT\n";

TEST_F(FontListXTest, AFamilyFoundOnlyAtAnotherResolutionSwitchesTheFollowingOnes) {
  font_test_write(dir_, "mini.bdf", kMiniBdf);
  // The server finds fonts through this index: the number of entries, then a file name and its
  // font name on each line. It has to exist before the directory joins the font path.
  font_test_write(dir_, "fonts.dir",
                  "1\nmini.bdf -vorla-test-medium-r-normal--10-100-72-72-c-60-iso8859-1\n");
  Display *d = xdisplay.display;
  int old_count = 0;
  char **old_path = XGetFontPath(d, &old_count);
  std::vector<char *> path(old_path, old_path + old_count);
  std::string mine = dir_ + "/:unscaled";
  path.push_back(mine.data());
  // The call replaces the server's whole path, so the old entries are passed again with the
  // scratch directory last. The array only borrows its strings, so `mine` must live until here.
  XSetFontPath(d, path.data(), static_cast<int>(path.size()));
  // The 72-dpi family comes first; the families after it ask for 75 dpi
  // where they asked for 100.
  x_font_file(
      "PAIR NAME \"Test\" VALUE \"vorla-test-medium-r-normal\"\n"
      "PAIR NAME \"Helvetica\" VALUE \"adobe-helvetica-medium-r-normal\"\n");
  xfont_resolution_x = xfont_resolution_y = 120;
  int built = font_list_init();
  // The old path is put back before the first ASSERT, which returns from the test on failure and
  // would leave the server with a directory that TearDown removes.
  XSetFontPath(d, old_path, old_count);
  XFreeFontPath(old_path);
  ASSERT_EQ(built, 1);
  EXPECT_EQ(first_name("Test"), "-vorla-test-medium-r-normal--10-100-72-72-c-60-iso8859-1");
  EXPECT_EQ(xfont_resolution_x, 75);
  EXPECT_EQ(xfont_resolution_y, 75);
  EXPECT_NE(first_name("Helvetica").find("-75-75-"), std::string::npos);
}

TEST_F(FontListXTest, AtAHighResolutionThe100DpiFontsAreListed) {
  x_font_file("PAIR NAME \"Helvetica\" VALUE \"adobe-helvetica-medium-r-normal\"\n");
  xfont_resolution_x = 120;
  xfont_resolution_y = 96;
  ASSERT_EQ(font_list_init(), 1);
  EXPECT_NE(first_name("Helvetica").find("-100-100-"), std::string::npos);
  // The 100 dpi fonts are taken without a switch: the resolution stays 120 and does not become
  // 100.
  EXPECT_EQ(xfont_resolution_x, 120);
}

TEST_F(FontListXTest, AFamilyWithoutAnyXFontFailsWithItsMessage) {
  x_font_file("PAIR NAME \"Nowhere\" VALUE \"nobody-nofont-medium-r-normal\"\n");
  // The captured text is compared as a whole, so an extra line on stderr fails the case too.
  testing::internal::CaptureStderr();
  EXPECT_EQ(font_list_init(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "No X font matches -nobody-nofont-medium-r-normal--*-*-*-*-*-*-iso8859-1 (font family "
            "Nowhere)\n");
}

TEST_F(FontListXTest, WithoutOutlineFontsTheListFails) {
  x_font_file("PAIR NAME \"Helvetica\" VALUE \"adobe-helvetica-medium-r-normal\"\n");
  // Both pair files are present in this directory, which leaves the outline fonts as the only
  // thing lacking.
  setenv("VORLA_FONTDIR", dir_.c_str(), 1);  // holds no AFM file
  testing::internal::CaptureStderr();
  EXPECT_EQ(font_list_init(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to load the font list\n");
}

TEST_F(FontListXTest, TheSpecialFamilyUsesItsOwnEncoding) {
  x_font_file("PAIR NAME \"Symbol\" VALUE \"adobe-symbol-medium-r-normal\"\n");
  ASSERT_EQ(font_list_init(), 1);
  // The pattern in the failure message above ends in iso8859-1; a symbol font is only found when
  // the family is asked for with its own encoding.
  EXPECT_NE(first_name("Symbol").find("adobe-fontspecific"), std::string::npos);
}

}  // namespace
