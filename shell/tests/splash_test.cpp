// The splash under a window manager: mapping it measures the manager's
// decorations before any window is made.
// clang-format off
#include <gtest/gtest.h>  // before the X headers, whose macros clash with it
// clang-format on
#include "shell/splash.h"

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>

#include "graphics/xdisplay.h"
#include "shell/display_facts.h"
#include "shell/process_start.h"
#include "shell/resources.h"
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

}  // namespace
