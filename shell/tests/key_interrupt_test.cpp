// The interrupt and pause keys: what they raise, and that they reach no
// window.
// clang-format off
#include "shell/tests/key_test_window.h"
// clang-format on

#include <X11/keysym.h>

#include "shell/interrupt_keys.h"

namespace {

// Sends key symbols straight to key_press_keysym on the fixture's window and checks what the press
// leaves behind: interrupt_flag, debugger_break_request, debugger_state and the recorded key
// calls. The base SetUp starts a test with polling on, all option bits set and the debugger idle,
// so a test changes just the word it is about.
class InterruptKeys : public KeyWindowTest {
 protected:
  void press_key(KeySym keysym, unsigned state) {
    XKeyEvent event{};
    event.type = KeyPress;
    event.state = state;
    key_press_keysym(window_, &event, keysym);
  }
};

struct InterruptCase {
  KeySym keysym;
  unsigned state;
  int16_t interrupts;
};

TEST_F(InterruptKeys, CancelAndControlPeriodInterrupt) {
  const InterruptCase cases[] = {
      {XK_Cancel, 0, 1},
      {XK_period, ControlMask, 1},
      {XK_KP_Decimal, ControlMask, 1},
      {XK_KP_Decimal, ControlMask | Mod2Mask, 1},
      {XK_period, 0, 0},
      {XK_KP_Decimal, 0, 0},
  };
  for (const InterruptCase &c : cases) {
    // Both outlive a press; without clearing them one case would show in the next.
    interrupt_flag = 0;
    key_calls.clear();
    press_key(c.keysym, c.state);
    EXPECT_EQ(interrupt_flag, c.interrupts) << std::hex << c.keysym << " " << c.state;
    // A press either interrupts or reaches the window, not both: a plain period gives 0 interrupts
    // and a recorded call.
    EXPECT_EQ(key_calls.empty(), c.interrupts == 1) << std::hex << c.keysym;
  }
}

TEST_F(InterruptKeys, TheOptionWordCanSwitchThemOff) {
  app_option_word = 0xffff & ~OPTION_INTERRUPT_KEYS;
  press_key(XK_Cancel, 0);
  press_key(XK_period, ControlMask);
  EXPECT_EQ(interrupt_flag, 0);
  EXPECT_TRUE(key_calls.empty());
  EXPECT_EQ(debugger_break_request, 0);
}

TEST_F(InterruptKeys, WithoutPollingTheDebuggerBreaks) {
  interrupt_polling = 0;
  press_key(XK_Cancel, 0);
  EXPECT_EQ(interrupt_flag, 0);
  EXPECT_EQ(debugger_break_request, 1);
}

TEST_F(InterruptKeys, ControlSlashPausesAWatchedScript) {
  for (KeySym slash : {XK_slash, XK_KP_Divide}) {
    debugger_state = DEBUG_ARMED;
    press_key(slash, ControlMask);
    // The armed bit stays; the break and step bits are added to it.
    EXPECT_EQ(debugger_state, DEBUG_ARMED | DEBUG_USER_BREAK | DEBUG_STEP);
  }
  // Not armed, or already stopped: nothing changes, and the key is used up.
  for (uint16_t state : {uint16_t{0}, uint16_t(DEBUG_ARMED | DEBUG_STOPPED)}) {
    debugger_state = state;
    press_key(XK_slash, ControlMask);
    EXPECT_EQ(debugger_state, state);
  }
  EXPECT_TRUE(key_calls.empty());
  EXPECT_EQ(interrupt_flag, 0);
}

}  // namespace
