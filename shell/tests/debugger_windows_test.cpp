// The debugger's palette windows as the debugger core meets them: the
// nested loop of a stop on the palettes the shell keeps, and the answers
// without any palette.
#include "shell/debugger_windows.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/messages.h"
#include "script/debugger.h"
#include "script/debugger_palette_hooks.h"
#include "script/debugger_window_hooks.h"
#include "script/menu_hooks.h"
#include "script/tests/debugger_fixture.h"
#include "script/tests/eval_util.h"
#include "sheet/user_hooks.h"
#include "shell/dialog_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Without the windows a defined palette does not open: waiting runs no
// loop and leaves the nested loop off.
TEST_F(DebuggerTest, WaitingOnAPaletteThatCannotOpenRunsNoLoop) {
  const DebuggerPaletteHooks saved_hooks = debugger_palette_hooks;
  WindowRecord *const saved_slot = palette_window;
  debugger_palette_hooks = debugger_palette_quiet_hooks;
  WindowRecord palette{};
  palette.kind = WINDOW_KIND_PALETTE;
  palette_window = &palette;
  debugger_state = DEBUG_LOADED | DEBUG_ARMED | DEBUG_STOPPED;
  run("DEBUGGER WAIT");
  EXPECT_FALSE(debugger_state & DEBUG_NESTED_LOOP);
  EXPECT_FALSE(palette.flags & WIN_REALIZED);
  palette_window = saved_slot;
  debugger_palette_hooks = saved_hooks;
}

// What the stop loop found when it ran: the cursor and the palettes'
// debugging marks.
struct LoopSeen {
  int cursor = -99;
  int16_t marks[2] = {-1, -1};
};
LoopSeen loop_seen;
DebuggerTail loop_tails[2];

// The stop loop starts with the normal cursor and marks its palette as
// the debugger window; the other palettes lose their marks.
TEST_F(DebuggerTest, TheStopLoopResetsTheCursorAndMarksItsPalette) {
  const DebuggerPaletteHooks saved_hooks = debugger_palette_hooks;
  const UserHooks saved_user = user_hooks;
  const MenuHooks saved_menu = menu_hooks;
  WindowRecord *const saved_slot = palette_window;
  debugger_palette_hooks = debugger_palette_quiet_hooks;
  debugger_palette_hooks.run_loop = [](WindowRecord *, int16_t *done) {
    for (int i = 0; i < 2; i++) loop_seen.marks[i] = loop_tails[i].debugging;
    *done = 1;
  };
  user_hooks = user_quiet_hooks;
  user_hooks.set_cursor = [](int kind) { loop_seen.cursor = kind; };
  menu_hooks = menu_quiet_hooks;
  WindowRecord palettes[2]{};
  for (int i = 0; i < 2; i++) {
    palettes[i].kind = WINDOW_KIND_PALETTE;
    palettes[i].flags = WIN_REALIZED;
    palettes[i].tail = &loop_tails[i];
    loop_tails[i] = DebuggerTail{};
  }
  palettes[0].next = &palettes[1];
  loop_tails[1].debugging = 1;  // left from an earlier loop
  palette_window = &palettes[0];
  loop_seen = LoopSeen{};
  debugger_state = DEBUG_LOADED | DEBUG_ARMED | DEBUG_STOPPED;
  run("DEBUGGER WAIT");
  palette_window = saved_slot;
  menu_hooks = saved_menu;
  user_hooks = saved_user;
  debugger_palette_hooks = saved_hooks;
  EXPECT_EQ(loop_seen.cursor, CURSOR_NORMAL);
  EXPECT_EQ(loop_seen.marks[0], 1);
  EXPECT_EQ(loop_seen.marks[1], 0);
  EXPECT_EQ(loop_tails[0].debugging, 1);
  EXPECT_FALSE(debugger_state & DEBUG_NESTED_LOOP);
}

// Without the windows (the batch tool) the debugger answers as the
// windows do when no palette is open: the loop and the selection fail
// with their errors, and the functions find no palette.
TEST_F(DebuggerTest, WithoutTheWindowsTheAnswersAreThoseOfNoPalette) {
  ASSERT_EQ(load_debugger("dbg.vsc"), 1) << pending();
  const uint16_t loaded = debugger_state | DEBUG_ARMED | DEBUG_STOPPED;
  // Each line's error and, for the functions, its number.
  const auto answers = [&] {
    std::vector<std::pair<int, double>> seen;
    for (const char *line : {"DEBUGGER WAIT", "DEBUGGER SELECT STOP"}) {
      debugger_state = loaded;
      pending_error = PendingError{};
      run(line);
      seen.emplace_back(pending(), 0);
    }
    for (const char *query : {"debugstate(4)", "debugstate(5)", "debugstate(7)"}) {
      Evaluated answer(query);
      seen.emplace_back(answer.error(), answer.number());
    }
    return seen;
  };
  const auto with_windows = answers();
  const DebuggerWindowHooks saved = debugger_window_hooks;
  debugger_window_hooks = debugger_window_none;
  const auto without = answers();
  debugger_window_hooks = saved;
  debugger_state = loaded;
  EXPECT_EQ(without, with_windows);
  EXPECT_EQ(without[0].first, ERR_DEBUG_NO_WINDOW);
  EXPECT_EQ(without[1].first, ERR_DEBUG_NOTHING_TO_SELECT);
}

}  // namespace
