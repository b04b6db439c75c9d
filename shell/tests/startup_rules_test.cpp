// The rules start-up applies, case by case: the resolution, the focus
// policy, the server quirks, the bundle path, the decoration offsets, the
// Xt error text and the reaping of unowned children.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "foundation/startup_globals.h"
#include "graphics/xdisplay.h"
#include "platform/children.h"
#include "shell/display_facts.h"
#include "shell/options_env.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/resources.h"
#include "shell/signals_x.h"
#include "shell/splash.h"
#include "shell/ui_init_defaults.h"
#include "shell/window_manager.h"

namespace {

TEST(StartupRules, ResolutionFallsBackOutsidePlausibleValues) {
  struct Case {
    int pixels, millimetres, option, dpi;
  } cases[] = {
      {1024, 270, 0, 96},                        // 96.3, truncated
      {1920, 508, 0, 96},                        // exactly 96
      {4724, 100, 0, 1199},  {3840, 81, 0, 96},  // 1204: above 1200
      {1024, 10, 0, 96},                         // 2600: a bogus size
      {100, 100, 0, 25},                         // 25.4
      {90, 100, 0, 96},                          // 22.9: below 25
      {1024, 0, 0, 96},                          // no size at all
      {-1024, 270, 0, 96},                       // made positive
      {1024, 270, 120, 120}, {1024, 0, -150, 150},
  };
  for (const Case &c : cases)
    EXPECT_EQ(screen_resolution(c.pixels, c.millimetres, c.option), c.dpi)
        << c.pixels << " px over " << c.millimetres << " mm, option " << c.option;
}

TEST(StartupRules, FocusIsExplicitUnlessThePolicySaysPointer) {
  EXPECT_TRUE(focus_is_explicit(nullptr, nullptr));
  EXPECT_TRUE(focus_is_explicit("explicit", nullptr));
  EXPECT_FALSE(focus_is_explicit("Pointer", nullptr));
  EXPECT_FALSE(focus_is_explicit("pointer", "false"));
  EXPECT_TRUE(focus_is_explicit("pointer", "true"));
}

TEST(StartupRules, ServerQuirksMatchReleaseAndVendorPrefix) {
  EXPECT_TRUE(process_server_needs_full_gc("Data General Corporation  Rev 04 x", 430));
  EXPECT_TRUE(process_server_needs_full_gc("Data General Corporation  Rev 02", 431));
  EXPECT_FALSE(process_server_needs_full_gc("Data General Corporation  Rev 02", 430));
  EXPECT_FALSE(process_server_needs_full_gc("Data General Corporation Rev 04", 430));
  EXPECT_FALSE(process_server_needs_full_gc("The X.Org Foundation", 12101004));
}

TEST(StartupRules, ProgramBundlePathFollowsTheLanguage) {
  fill_version_record();
  char product[] = "/usr/talmoran";
  startup_globals.product_dir = product;
  char buffer[256];
  const char *languages[] = {"", "de/"};
  const char *expected[] = {"/usr/talmoran/VorlaPro/LINUX/VorlaPro.brf",
                            "/usr/talmoran/VorlaProde//LINUX/VorlaPro.brf"};
  for (int i = 0; i < 2; i++) {
    environment_values.language_dir = const_cast<char *>(languages[i]);
    ASSERT_TRUE(program_bundle_path(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, expected[i]);
  }
  EXPECT_FALSE(program_bundle_path(buffer, 10));
  environment_values.language_dir = nullptr;
  startup_globals.product_dir = nullptr;
}

// The start-up values: styles derived from one another, and the desktop
// 50 pixels in from every screen edge in both copies.
TEST(StartupRules, DefaultStylesAndDesktop) {
  xdisplay.screen_width = 1024;
  xdisplay.screen_height = 768;
  ui_fill_defaults(nullptr, 0);
  EXPECT_EQ(ui_object_style.words[0], 0x14000000u);
  EXPECT_EQ(ui_script_style.words[0], 0u);
  EXPECT_EQ(ui_script_style.words[1], ui_object_style.words[1]);
  EXPECT_EQ(ui_dialog_item_style.words[1] >> 24, 0x14u) << "4 | 0x14";
  EXPECT_EQ(ui_list_item_style.words[1] >> 24, 0x94u);
  EXPECT_EQ(ui_text_field_style.words[1], ui_dialog_item_style.words[1]);
  EXPECT_EQ(ui_color_pairs[PAIR_DEFAULT_FILL].first, 0x14000000u);
  EXPECT_EQ(ui_color_pairs[PAIR_DEFAULT_FILL].second, 0x01ffffffu);
  EXPECT_EQ(ui_object_pen.width, 5);
  desktop_rect_start();
  const int32_t expected[4] = {50, 50, 718, 974};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(desktop_rect[i], expected[i]);
    EXPECT_EQ(desktop_rect_initial[i], expected[i]);
  }
}

TEST(StartupRules, DecorationOffsetsAreKeptOnlyWithinOneToFifty) {
  // Windows made later are placed by these: they come back at the end.
  const int16_t saved[3] = {decorations_known, decoration_width, decoration_height};
  decorations_known = 0;
  EXPECT_FALSE(splash_keep_decoration(100, 100, 100, 100));  // not reparented
  EXPECT_FALSE(splash_keep_decoration(160, 110, 100, 100));  // 60 wide
  EXPECT_FALSE(splash_keep_decoration(104, 99, 100, 100));   // above the frame
  EXPECT_EQ(decorations_known, 0);
  EXPECT_TRUE(splash_keep_decoration(105, 127, 100, 100));
  EXPECT_EQ(decoration_width, 5);
  EXPECT_EQ(decoration_height, 27);
  EXPECT_EQ(decorations_known, 1);
  decorations_known = saved[0];
  decoration_width = saved[1];
  decoration_height = saved[2];
}

// The Xt error text goes through the program's formatter: conversions
// take only the parameters there are, of their own family.
TEST(StartupRules, XtErrorTextIsFormattedWithItsParametersOnly) {
  char out[64];
  String params[] = {const_cast<char *>("one"), const_cast<char *>("two")};
  EXPECT_STREQ(xt_error_text("a %s b %s", params, 2, out, sizeof out), "a one b two");
  EXPECT_STREQ(xt_error_text("%s %s %s %n %d", params, 2, out, sizeof out), "one two   ");
  EXPECT_STREQ(xt_error_text("%s", params, 0, out, sizeof out), "");
  EXPECT_STREQ(xt_error_text("%s%s", params, 2, out, 4), "one");
}

// Children handed over are reaped however the signals coalesce; a child
// nobody handed over keeps its status for whoever waits for it.
TEST(StartupRules, OnlyHandedOverChildrenAreReaped) {
  platform_child_signals_install();
  pid_t own = fork();
  if (own == 0) _exit(7);
  pid_t handed[5];
  for (pid_t &pid : handed) {
    pid = fork();
    if (pid == 0) _exit(0);
    ASSERT_TRUE(platform_child_watch_add(pid));
  }
  for (int i = 0; i < 500 && platform_child_watch_count() > 0; i++) poll(nullptr, 0, 10);
  EXPECT_EQ(platform_child_watch_count(), 0);
  for (pid_t pid : handed) EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "already reaped";
  int status = 0;
  ASSERT_EQ(waitpid(own, &status, 0), own);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  signal(SIGCHLD, SIG_DFL);
}

}  // namespace
