// A registered window whose key operations record their calls, and the
// key handling's shared words set to a known start.
#ifndef VORLA_SHELL_TESTS_KEY_TEST_WINDOW_H
#define VORLA_SHELL_TESTS_KEY_TEST_WINDOW_H

#include <gtest/gtest.h>

#include <vector>

#include "graphics/port.h"
#include "script/debugger.h"
#include "script/menu_bar.h"
#include "shell/app_shell.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/key_translate.h"
#include "shell/popup.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

// One call of a key operation: the slot (2, 11 or 12) and its arguments.
struct KeyCallRecord {
  int slot;
  int value;
  int modifiers;
  bool operator==(const KeyCallRecord &) const = default;
};

inline std::vector<KeyCallRecord> key_calls;

inline void record_scroll(WindowRecord *, int code, int zero) {
  key_calls.push_back({2, code, zero});
}
inline void record_character(WindowRecord *, int c, int modifiers) {
  key_calls.push_back({11, c, modifiers});
}
inline void record_special(WindowRecord *, int code, int modifiers) {
  key_calls.push_back({12, code, modifiers});
}

class KeyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key_calls.clear();
    debugger_state = 0;  // a debugger state refuses new windows
    window_ = win_register(WINDOW_KIND_WORKSHEET, nullptr);
    ASSERT_NE(window_, nullptr);
    window_->handlers.scroll_key = record_scroll;
    window_->handlers.char_key = record_character;
    window_->handlers.special_key = record_special;
    key_vendor_test("The X.Org Foundation");
    numlock_mask = Mod2Mask;
    compose_pending = 0;
    alt_mask = Mod1Mask;
    backspace_keycode = 22;
    modal_window = nullptr;
    input_block_word = 0;
    *track_state = 0;
    popup_pending = 0;
    menu_active_bar = nullptr;
    interrupt_flag = 0;
    interrupt_polling = 1;
    app_option_word = 0xffff;
    debugger_state = 0;
    debugger_break_request = 0;
    key_deadkeys_reset();
  }
  void TearDown() override {
    menu_active_bar = nullptr;  // a test's own bar is gone by now
    win_unregister(window_);
    modal_window = nullptr;
    interrupt_flag = 0;
    key_deadkeys_reset();
  }

  // Gives the window both scroll bars (stand-in widgets).
  void give_scroll_bars() {
    static int widget;
    window_->shell.scroll_bars[0] = window_->shell.scroll_bars[1] = &widget;
  }

  WindowRecord *window_ = nullptr;
};

#endif
