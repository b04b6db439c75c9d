// The Xt option table and the resource table together: options on the
// command line become resources of the application class, and the table
// reads them (and its defaults) into AppResources.
// clang-format off
#include <gtest/gtest.h>  // before the X headers, whose macros clash with it
// clang-format on
#include <X11/Shell.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/options_table.h"
#include "shell/resources.h"
#include "testsupport/xvfb_fixture.h"

namespace {

class OptionsResourcesTest : public ::testing::Test {
 protected:
  // Opens the test display with `args` through the option table and reads
  // the resources; leaves in left_ what Xt did not take. The connection
  // stays with the context (closing it would orphan Motif's records).
  void read(std::vector<std::string> args) {
    const char *name = xvfb_display(XVFB_TRUECOLOR);
    ASSERT_NE(name, nullptr);
    static XtAppContext context = (XtToolkitInitialize(), XtCreateApplicationContext());
    texts_ = args;
    texts_.insert(texts_.begin(), "vorlapro");
    std::vector<char *> argv;
    for (std::string &t : texts_) argv.push_back(t.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(texts_.size());
    Display *display = XtOpenDisplay(context, name, nullptr, "VorlaPro", xt_option_table,
                                     xt_option_count, &argc, argv.data());
    ASSERT_NE(display, nullptr);
    Widget shell =
        XtAppCreateShell(nullptr, "VorlaPro", applicationShellWidgetClass, display, nullptr, 0);
    resources_ = AppResources{};
    XtGetApplicationResources(shell, &resources_, app_resource_table, app_resource_count, nullptr,
                              0);
    left_.assign(argv.begin() + 1, argv.begin() + argc);
    desktop_ = resources_.desktop_geometry != nullptr ? resources_.desktop_geometry : "(null)";
    select_ = resources_.select_color != nullptr ? resources_.select_color : "(null)";
  }

  std::vector<std::string> texts_;
  std::vector<std::string> left_;
  AppResources resources_{};
  std::string desktop_, select_;
};

// Options Xt knows become resources and leave the vector; the program's
// own words stay; resources no option set keep their defaults. (One
// display per process: Motif does not let go of a second one cleanly.)
TEST_F(OptionsResourcesTest, OptionsBecomeResourcesOverTheDefaults) {
  read({"-desktopGeometry", "400x300-100-100", "-uc", "64", "-dpix", "120", "-mono", "-dpi",
        "-noSplash", "-dialogFontSize", "14", "-batch", "-focusDelay", "300"});
  EXPECT_EQ(desktop_, "400x300-100-100");
  EXPECT_EQ(resources_.unified_colors, 64);
  EXPECT_EQ(resources_.dpix, 120);
  EXPECT_EQ(resources_.mono, True);
  EXPECT_EQ(resources_.dpi, True);
  EXPECT_EQ(resources_.no_splash, True);
  EXPECT_EQ(resources_.dialog_font_size, 14);
  EXPECT_EQ(resources_.focus_delay, 300);
  EXPECT_EQ(left_, std::vector<std::string>{"-batch"});

  EXPECT_EQ(resources_.gray_levels, 9999);
  EXPECT_EQ(resources_.dpiy, 0);
  EXPECT_EQ(resources_.no_blink, False);
  EXPECT_EQ(select_, "black");
  EXPECT_EQ(resources_.title, nullptr);
  EXPECT_EQ(resources_.dialog_font_name, nullptr);
}

TEST(OptionTable, RowsInOrderWithTheirKinds) {
  ASSERT_EQ(xt_option_count, 29);
  EXPECT_STREQ(xt_option_table[0].option, "-armColor");
  EXPECT_STREQ(xt_option_table[17].option, "-uc");
  EXPECT_STREQ(xt_option_table[17].specifier, "*unifiedColors");
  EXPECT_STREQ(xt_option_table[28].option, "-dpi");
  EXPECT_EQ(xt_option_table[28].argKind, XrmoptionNoArg);
  EXPECT_STREQ(xt_option_table[28].value, "on");
  EXPECT_EQ(xt_option_table[21].argKind, XrmoptionSepArg);
}

}  // namespace
