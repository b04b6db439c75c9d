// The windows' toolkit side behind its hooks: quiet until the shell
// installs the Motif side, when a record without a toolkit side still
// loses its names and port, and keeps its size, title, state and scroll
// ranges.
#include "shell/window_toolkit_hooks.h"

#include <gtest/gtest.h>

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "foundation/tests/pstr_util.h"
#include "shell/foundation_hooks.h"
#include "shell/splash.h"
#include "shell/window_create.h"
#include "shell/window_manager.h"
#include "shell/window_manager_motif.h"
#include "shell/window_registry.h"
#include "shell/window_scrollbars.h"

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
  window_toolkit_hooks.show_size(&window);
  window_toolkit_hooks.show_position(&window);
  window_toolkit_hooks.show_title(&window, pstr_temp("Sheet1"));
  int32_t geometry[4] = {1, 2, 3, 4};
  EXPECT_FALSE(window_toolkit_hooks.frame_geometry(&window, geometry));
  EXPECT_EQ(geometry[2], 3);
  EXPECT_FALSE(window_toolkit_hooks.request_state(&window, 1));
  window_toolkit_hooks.await_state(&window, 1);
  window_toolkit_hooks.show_scroll_bar(&window, 1, 5, 20, 100);
  EXPECT_EQ(window.flags, 0);
  EXPECT_EQ(window.shell.widget, nullptr);
}

// Without a toolkit side the records still keep what the windows' commands
// set: the size (raised to the least), the title as text and the state.
TEST_F(WindowToolkitHooksTest, RecordsKeepSizeTitleAndStateWithoutToolkit) {
  window_toolkit_hooks = window_toolkit_quiet_hooks;
  WindowRecord window{};
  window.flags = WIN_REALIZED;
  window.window_type = WINDOW_TYPE_MAIN;
  win_set_size_px(&window, 30, 200);
  EXPECT_EQ(window.shell.height, win_min_height());
  EXPECT_EQ(window.shell.width, 200);
  EXPECT_EQ(window.port.width, 200);
  win_set_title(&window, pstr_temp("Book1"), nullptr);
  ASSERT_NE(window.title, nullptr);
  EXPECT_EQ(from_pstr(window.title), "Book1");
  win_set_state(&window, 1);
  EXPECT_NE(window.flags & WIN_MAXIMISED, 0);
  EXPECT_EQ(window.wm.restore_width, 100);  // no frame to measure
  win_set_state(&window, 0);
  EXPECT_EQ(window.flags & (WIN_MAXIMISED | WIN_ICONIFIED), 0);
  EXPECT_EQ(window.wm.restore_width, 0);
  win_set_state(&window, 2);
  EXPECT_NE(window.flags & WIN_ICONIFIED, 0);
  for (LenString **text : {&window.name, &window.path, &window.directory, &window.title})
    mem_free_and_null(text);
}

// What each bar (horizontal, vertical) was last given.
struct ShownBar {
  int value, slider, track;
};
ShownBar shown_bars[2];
void record_bar(WindowRecord *, int vertical, int value, int slider, int track) {
  shown_bars[vertical != 0 ? 1 : 0] = {value, slider, track};
}

// The ranges are the record's: the toolkit is given the track (the extent
// less the arrows), the plain slider and the value, lowered to one below
// the end for a main window.
TEST_F(WindowToolkitHooksTest, ScrollBarsShowTheRangesTheRecordKeeps) {
  window_toolkit_hooks = window_toolkit_quiet_hooks;
  window_toolkit_hooks.show_scroll_bar = record_bar;
  WindowRecord window{};
  window.window_type = WINDOW_TYPE_MAIN;
  window.kind = WINDOW_KIND_MODELESS_DIALOG;  // no rule of its own
  window.port.height = 226;
  int bar = 0;
  window.shell.scroll_bars[1] = &bar;
  win_compute_scroll_ranges(&window);
  const ShownBar &vertical = shown_bars[1];
  EXPECT_EQ(vertical.slider, 20);
  EXPECT_EQ(vertical.track, 200);
  EXPECT_EQ(window.wm.vscroll_max, 180);
  window.wm.hscroll_max = 1;
  win_update_scrollbars(&window, 500, 0);
  EXPECT_EQ(vertical.value, 179);
  EXPECT_EQ(vertical.slider, -1);
  EXPECT_EQ(window.wm.vscroll_value, 179);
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
  EXPECT_EQ(window_toolkit_hooks.raise, win_raise_motif);
  EXPECT_EQ(window_toolkit_hooks.close_splash, splash_close);
  EXPECT_EQ(window_toolkit_hooks.show_size, win_show_size_motif);
  EXPECT_EQ(window_toolkit_hooks.show_position, win_show_position_motif);
  EXPECT_EQ(window_toolkit_hooks.show_title, win_show_title_motif);
  EXPECT_EQ(window_toolkit_hooks.frame_geometry, win_frame_geometry_motif);
  EXPECT_EQ(window_toolkit_hooks.request_state, win_request_state_motif);
  EXPECT_EQ(window_toolkit_hooks.await_state, win_await_state_motif);
  EXPECT_EQ(window_toolkit_hooks.show_scroll_bar, win_show_scroll_bar_motif);
}

}  // namespace
