// The windows' toolkit side behind its hooks: quiet until the shell
// installs the Motif makers, when a record without a toolkit side still
// loses its names and port.
#include "shell/window_toolkit_hooks.h"

#include <gtest/gtest.h>

#include "foundation/pstring.h"
#include "foundation/tests/pstr_util.h"
#include "shell/foundation_hooks.h"
#include "shell/splash.h"
#include "shell/window_create.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

class WindowToolkitHooksTest : public ::testing::Test {
 protected:
  void TearDown() override { shell_install_foundation_hooks(); }
};

TEST_F(WindowToolkitHooksTest, QuietHooksMakeNoWindow) {
  window_toolkit_hooks = window_toolkit_quiet_hooks;
  WindowRecord window{};
  const int32_t rect[4] = {10, 10, 200, 300};
  const int32_t limits[4] = {2, 2, 0, 0};
  EXPECT_FALSE(window_toolkit_hooks.display_open());
  EXPECT_EQ(window_toolkit_hooks.create(&window, rect, nullptr, nullptr, nullptr, 1, 0), 0);
  EXPECT_EQ(
      window_toolkit_hooks.create_limited(&window, rect, limits, nullptr, nullptr, nullptr, 1, 0),
      0);
  EXPECT_EQ(window_toolkit_hooks.create_modeless(&window, rect, nullptr, nullptr), 0);
  EXPECT_EQ(window_toolkit_hooks.create_dialog(&window, rect, nullptr, nullptr, 0, 1), 0);
  window_toolkit_hooks.map(&window, 1);
  window_toolkit_hooks.raise(&window);
  window_toolkit_hooks.close_splash();
  EXPECT_EQ(window.flags, 0);
  EXPECT_EQ(window.shell.widget, nullptr);
}

TEST_F(WindowToolkitHooksTest, DestroyingWithoutToolkitFreesTheNames) {
  window_toolkit_hooks = window_toolkit_quiet_hooks;
  WindowRecord window{};
  const LenString *name = pstr_temp("Sheet1");
  pstr_assign(&window.name, name);
  pstr_assign(&window.path, name);
  pstr_assign(&window.directory, name);
  pstr_assign(&window.title, name);
  window.port.drawable = 7;
  ASSERT_NE(window.title, nullptr);
  win_destroy_toolkit(&window);
  EXPECT_EQ(window.name, nullptr);
  EXPECT_EQ(window.path, nullptr);
  EXPECT_EQ(window.directory, nullptr);
  EXPECT_EQ(window.title, nullptr);
  EXPECT_EQ(window.port.drawable, 0u);
}

TEST_F(WindowToolkitHooksTest, TheShellMakesMotifWindows) {
  window_toolkit_hooks = window_toolkit_quiet_hooks;
  shell_install_foundation_hooks();
  EXPECT_EQ(window_toolkit_hooks.create, win_create);
  EXPECT_EQ(window_toolkit_hooks.create_limited, win_create_limited);
  EXPECT_EQ(window_toolkit_hooks.create_modeless, create_modeless_window);
  EXPECT_EQ(window_toolkit_hooks.create_dialog, create_dialog_window);
  EXPECT_EQ(window_toolkit_hooks.destroy, win_destroy_widgets);
  EXPECT_EQ(window_toolkit_hooks.map, win_map);
  EXPECT_EQ(window_toolkit_hooks.raise, win_raise);
  EXPECT_EQ(window_toolkit_hooks.close_splash, splash_close);
}

}  // namespace
