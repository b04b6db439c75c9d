// The splash and about box under a window manager: mapping it measures
// the manager's decorations before any window is made; the no-splash
// option stops the splash but not the about box; the box widens for a long
// line; the about box's title cycles; the help statement shows the box and
// changes its picture.
// clang-format off
#include <gtest/gtest.h>  // before the X headers, whose macros clash with it
// clang-format on
#include "shell/splash.h"

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <string>

#include "data/messages.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/messages.h"
#include "graphics/pict_record.h"
#include "graphics/xdisplay.h"
#include "script/run_script.h"
#include "sheet/picture_names.h"
#include "shell/display_facts.h"
#include "shell/native_busy.h"
#include "shell/option_words.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/resources.h"
#include "shell/splash_impl.h"
#include "shell/tests/app_shell_fixture.h"
#include "shell/ui_init.h"
#include "shell/window_manager.h"
#include "testsupport/x_session.h"
#include "testsupport/xvfb_fixture.h"

namespace {

TEST(Splash, MeasuresTheWindowManagersDecorations) {
  const char *name = xvfb_display(XVFB_TRUECOLOR);
  ASSERT_NE(name, nullptr);
  XtToolkitInitialize();
  XtAppContext context = XtCreateApplicationContext();
  int argc = 0;
  Display *display =
      XtOpenDisplay(context, name, "vorlaPro", "VorlaPro", nullptr, 0, &argc, nullptr);
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(await_window_manager(display));
  // The facts of the display the other suites share, and what they know
  // of its window manager, come back at the end.
  const XDisplayFacts shared = xdisplay;
  const int16_t known[4] = {decorations_known, decoration_width, decoration_height,
                            wm_position_kind};
  DisplayOptions options{0, 0, false, 9999};
  read_display_facts(display, &options);
  app_resources.no_splash = False;
  decorations_known = 0;

  ASSERT_EQ(show_splash(0), 1);
  EXPECT_EQ(decorations_known, 1);
  EXPECT_GE(decoration_width, 1);
  EXPECT_LE(decoration_width, 50);
  EXPECT_GT(decoration_height, decoration_width) << "the title bar is the taller part";
  EXPECT_LE(decoration_height, 50);
  EXPECT_NE(wm_position_kind, WM_POSITION_UNKNOWN);
  EXPECT_NE(native_dialog_busy & NATIVE_BUSY_SPLASH, 0);
  splash_close();
  EXPECT_EQ(native_dialog_busy & NATIVE_BUSY_SPLASH, 0);
  xdisplay = shared;
  decorations_known = known[0];
  decoration_width = known[1];
  decoration_height = known[2];
  wm_position_kind = known[3];
  // The suites after find the server as they would without this one.
  end_window_manager(display);
  XtDestroyApplicationContext(context);
}

// The box is at least 360 pixels wide; a wider line widens it to its
// width + 2, and each line is centred.
TEST(Splash, ALongLineWidensTheBoxAndTheOtherStaysCentred) {
  struct Case {
    int first, second, width, offset_first, offset_second;
  } cases[] = {
      {100, 50, 360, 130, 155},  // both fit
      {358, 0, 360, 1, 180},     // just fits
      {359, 0, 361, 1, 180},     // one pixel over
      {400, 100, 402, 1, 151},   // the first line widens the box
      {100, 500, 502, 201, 1},   // the second one does
  };
  for (const Case &c : cases) {
    const SplashLayout layout = splash_layout(c.first, c.second);
    EXPECT_EQ(layout.width, c.width) << c.first << " and " << c.second;
    EXPECT_EQ(layout.offsets[0], c.offset_first) << c.first << " and " << c.second;
    EXPECT_EQ(layout.offsets[1], c.offset_second) << c.first << " and " << c.second;
  }
}

// Every fifth click brings the product's title back.
TEST(Splash, TheAboutBoxsTitleCyclesThroughTheFacts) {
  LenString *saved_name = product_display_name;
  LenString name[16];
  product_display_name = c_to_pstr("Vorla", name);
  const char *saved_user = std::getenv("VLUSER");
  const std::string user = saved_user != nullptr ? saved_user : "";
  setenv("VLUSER", "tester", 1);
  unsetenv("VLCOMPANY");
  struct Case {
    int click;
    std::string title;
  } cases[] = {
      {0, "Vorla"},
      {1, std::string("Ver: Vorla (") + version_record.version_text + "." +
              version_record.build_code + ")"},
      {2, std::string("O/S: ") + version_record.os_name},
      {3, "Name: tester"},
      {4, "Company: unknown"},
      {5, "Vorla"},
      {8, "Name: tester"},
  };
  for (const Case &c : cases) {
    char title[PSTR_MAX_LEN + 1];
    about_title(c.click, title, sizeof title);
    EXPECT_EQ(title, c.title) << "after " << c.click << " clicks";
  }
  product_display_name = saved_name;
  if (saved_user != nullptr)
    setenv("VLUSER", user.c_str(), 1);
  else
    unsetenv("VLUSER");
}

// The box on the shared server; each case takes it down again.
class SplashBoxX : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    if (test_menu_bar() == nullptr) GTEST_SKIP() << "no X server";
    saved_resource_ = app_resources.no_splash;
    saved_options_ = ui_option_flags;
  }
  void TearDown() override {
    splash_close();
    app_resources.no_splash = saved_resource_;
    ui_option_flags = saved_options_;
    LenString name[PSTR_MAX_LEN + 2];
    picture_unregister(msg_copy_pstr(MSG_SPLASH_PICTURE, name));
    test_menu_bar_put_away();
    DepsTest::TearDown();
  }
  static Widget shell() { return static_cast<Widget>(splash_shell_widget()); }
  static int shell_width() {
    Dimension width = 0;
    XtVaGetValues(shell(), XmNwidth, &width, nullptr);
    return width;
  }
  Boolean saved_resource_ = False;
  uint32_t saved_options_ = 0;
};

// Both ways of switching the splash off (the resource and the option
// word) stop the splash but not the about box.
TEST_F(SplashBoxX, SwitchedOffTheSplashShowsNothingButTheAboutBoxShows) {
  struct Case {
    const char *how;
    Boolean resource;
    uint32_t options;
  } cases[] = {{"resource", True, 0}, {"option word", False, OPTION_FLAG_NO_SPLASH}};
  for (const Case &c : cases) {
    app_resources.no_splash = c.resource;
    ui_option_flags = c.options;
    ASSERT_EQ(show_splash(0), 1) << c.how;
    EXPECT_EQ(shell(), nullptr) << c.how << ": the splash stays down";
    EXPECT_EQ(native_dialog_busy & NATIVE_BUSY_SPLASH, 0) << c.how;

    ASSERT_EQ(show_splash(1), 1) << c.how;
    ASSERT_NE(shell(), nullptr) << c.how << ": the about box shows";
    EXPECT_NE(native_dialog_busy & NATIVE_BUSY_SPLASH, 0) << c.how;
    Widget ok = XtNameToWidget(shell(), "*abb");
    ASSERT_NE(ok, nullptr) << c.how;
    EXPECT_EQ(label_of(ok), msgfile_cstr(MSG_ABOUT_OK)) << c.how;
    EXPECT_NE(XtNameToWidget(shell(), "*abs"), nullptr) << c.how << ": the separator";
    XtCallCallbacks(ok, XmNactivateCallback, nullptr);
    EXPECT_EQ(shell(), nullptr) << c.how << ": OK closes the box";
    EXPECT_EQ(native_dialog_busy & NATIVE_BUSY_SPLASH, 0) << c.how;
  }
  app_resources.no_splash = False;
  ui_option_flags = 0;
  ASSERT_EQ(show_splash(0), 1);
  ASSERT_NE(shell(), nullptr) << "switched on, the splash shows";
  EXPECT_EQ(XtNameToWidget(shell(), "*abb"), nullptr) << "the splash has no button";
}

// The shown box is as wide as its lines ask, in the font it draws with.
TEST_F(SplashBoxX, TheBoxTakesTheWidthOfItsLines) {
  ASSERT_EQ(show_splash(1), 1);
  const SplashBox *box = splash_current();
  ASSERT_NE(box, nullptr);
  const SplashLayout expected =
      splash_layout(XTextWidth(box->font, box->lines[0], box->lengths[0]),
                    XTextWidth(box->font, box->lines[1], box->lengths[1]));
  EXPECT_EQ(box->layout.width, expected.width);
  EXPECT_EQ(shell_width(), expected.width);
  EXPECT_STREQ(box->lines[0], msgfile_cstr(MSG_SPLASH_LINE1));
}

// HELP ABOUT shows the about box; HELP ABOUT PICTURE registers the
// picture under the splash picture's name, and a file that cannot be read
// leaves none without failing the statement.
TEST_F(SplashBoxX, TheHelpStatementShowsTheAboutBoxAndSetsItsPicture) {
  LenString name[PSTR_MAX_LEN + 2];
  msg_copy_pstr(MSG_SPLASH_PICTURE, name);
  ASSERT_EQ(run_script_text_ex("HELP ABOUT PICTURE \"" VORLA_BUILD_DATA_DIR "/splash.gif\"", 1), 1);
  const PictRecord *picture = picture_find(name);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 160);
  EXPECT_EQ(picture->height, 120);

  ASSERT_EQ(run_script_text_ex("HELP ABOUT", 1), 1);
  ASSERT_NE(shell(), nullptr);
  Widget ok = XtNameToWidget(shell(), "*abb");
  EXPECT_NE(ok, nullptr) << "the about box, not the splash";

  ASSERT_EQ(run_script_text_ex("HELP ABOUT PICTURE \"/nonexistent/x.gif\"", 1), 1);
  EXPECT_EQ(picture_lookup(name), nullptr) << "the old picture went, no new one came";
  EXPECT_NE(shell(), nullptr) << "the box stays up without a picture";
}

}  // namespace
