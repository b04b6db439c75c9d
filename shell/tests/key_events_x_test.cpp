// Key events of a real X server: looking up the key symbols, the Shift
// keys' press and release, Num Lock's modifier, the HP dead keys built
// from the message file and handing the keyboard to the menu bar.
// clang-format off
#include "shell/tests/key_test_window.h"
// clang-format on

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/keysym.h>

#include <string>

#include "foundation/chartables.h"
#include "foundation/messages.h"
#include "shell/menu_bar_motif_impl.h"
#include "shell/tests/event_fixture.h"
#include "shell/window_registry.h"
#include "testsupport/x_session.h"

namespace {

class KeyEventsX : public KeyWindowTest {
 protected:
  // The toolkit's display, shared with the event dispatcher's tests. No
  // window manager: a window the tests map is mapped at once and can take
  // the keyboard, whatever suites ran before.
  static void SetUpTestSuite() {
    display_ = event_display();
    end_window_manager(display_);
  }
  void SetUp() override {
    ASSERT_NE(display_, nullptr) << "no X server for the test";
    KeyWindowTest::SetUp();
    saved_messages_ = message_file;
  }
  void TearDown() override {
    message_file = saved_messages_;
    KeyWindowTest::TearDown();
  }

  XKeyEvent key_event(int type, KeySym keysym, unsigned state) {
    XKeyEvent event{};
    event.type = type;
    event.display = display_;
    event.window = DefaultRootWindow(display_);
    event.root = event.window;
    event.time = 5000;
    event.state = state;
    event.keycode = XKeysymToKeycode(display_, keysym);
    EXPECT_NE(event.keycode, 0u) << "no key for keysym 0x" << std::hex << keysym;
    return event;
  }
  void press(KeySym keysym, unsigned state = 0) {
    XKeyEvent event = key_event(KeyPress, keysym, state);
    key_press_event(window_, &event);
  }
  void release(KeySym keysym, unsigned state = 0) {
    XKeyEvent event = key_event(KeyRelease, keysym, state);
    key_release_event(window_, &event);
  }

  // Installs message-file texts numbered from `first` (Latin-1 bytes).
  void use_messages(int first, const std::vector<std::string> &texts) {
    texts_.clear();
    pointers_.clear();
    for (const std::string &t : texts) texts_.push_back(std::string(1, char(t.size())) + t);
    for (std::string &t : texts_) pointers_.push_back(reinterpret_cast<LenString *>(t.data()));
    ranges_[0] = {int16_t(first), int16_t(first + int(texts.size()) - 1), pointers_.data()};
    ranges_[1] = {};
    message_file = {1, ranges_};
  }

  static Display *display_;
  MessageFile saved_messages_{};
  std::vector<std::string> texts_;
  std::vector<LenString *> pointers_;
  MessageRange ranges_[2]{};
};

Display *KeyEventsX::display_;

TEST_F(KeyEventsX, ShiftPressAndRelease) {
  press(XK_Shift_L, ControlMask);
  release(XK_Shift_R, ShiftMask | ControlMask);
  release('a', 0);  // other releases do nothing
  EXPECT_EQ(key_calls, (std::vector<KeyCallRecord>{{12, KEY_CODE_SHIFT_PRESSED, KEYMOD_CONTROL},
                                                   {12, KEY_CODE_SHIFT_RELEASED, 0}}));
  EXPECT_EQ(last_event_time, 5000u);
}

TEST_F(KeyEventsX, LookedUpKeysReachTheWindow) {
  press('a', ShiftMask);
  press(XK_Prior, 0);
  press(XK_Control_L, 0);
  EXPECT_EQ(key_calls, (std::vector<KeyCallRecord>{{11, ExternalToInternalTable['A'], KEYMOD_SHIFT},
                                                   {12, KEY_CODE_PAGE_UP, 0}}));
}

TEST_F(KeyEventsX, TheServerVendorIsTestedAtTheFirstPress) {
  key_vendor = {-1, -1, -1, -1};
  numlock_mask = -1;
  press('x');
  EXPECT_EQ(key_vendor.sun, 0);
  EXPECT_EQ(key_vendor.sgi, 0);
  EXPECT_EQ(key_vendor.hp, 0);
  EXPECT_EQ(key_vendor.ibm, 0);
  EXPECT_EQ(numlock_mask, -1);  // only servers with repairs need it
}

TEST_F(KeyEventsX, NumLockModifierFromTheModifierMap) {
  XModifierKeymap *map = XGetModifierMapping(display_);
  KeyCode numlock = XKeysymToKeycode(display_, XK_Num_Lock);
  int32_t expected = 0;
  for (int i = 0; numlock != 0 && i < 8 * map->max_keypermod && expected == 0; i++)
    if (map->modifiermap[i] == numlock) expected = 1 << (i / map->max_keypermod);
  XFreeModifiermap(map);
  EXPECT_EQ(key_numlock_compute(display_), expected);
}

TEST_F(KeyEventsX, HpDeadKeysGiveTheTablesCharacters) {
  // Two base keys, one accent: "^" with a gives a circumflex a.
  use_messages(4464, {"2, 1, a, e", "^,\xe2,\xea"});
  key_vendor_test("Hewlett-Packard Company");
  const unsigned any_modifier = Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;
  press(XK_asciicircum, any_modifier);  // the accent alone gives nothing
  EXPECT_TRUE(key_calls.empty());
  press('a');
  press(XK_asciicircum, any_modifier);
  press('e', ShiftMask);
  press('e');  // no accent waiting: plain
  EXPECT_EQ(key_calls,
            (std::vector<KeyCallRecord>{{11, ExternalToInternalTable[0xe2], 0},
                                        {11, ExternalToInternalTable[0xca], KEYMOD_SHIFT},
                                        {11, ExternalToInternalTable['e'], 0}}));
}

TEST_F(KeyEventsX, MalformedDeadKeyTablesAreRefused) {
  const std::vector<std::vector<std::string>> tables = {
      {"2, 1, a"},                     // too few base keys
      {"2, 1, a, e", "^, \xe2"},       // a row too short
      {"2, 1, a, ee", "^,\xe2,\xea"},  // an item of two characters
      {"0, 1", "^"},                   // a zero count
      {"2, 2, a, e", "^,\xe2,\xea"},   // a row missing
      {"x, 1, a", "^,\xe2"},           // a count that is no number
  };
  for (const auto &messages : tables) {
    use_messages(4464, messages);
    EXPECT_FALSE(load_dead_key_table(display_)) << messages[0];
  }
  use_messages(4464, {"2, 1, a, e", "^,\xe2,\xea"});
  EXPECT_TRUE(load_dead_key_table(display_));
}

TEST_F(KeyEventsX, AFailedLoadSwitchesDeadKeysOff) {
  use_messages(4464, {"1, 1, a"});
  key_vendor_test("Hewlett-Packard Company");
  press('a');
  use_messages(4464, {"1, 1, a", "^,\xe2"});  // now good, but not tried again
  press(XK_asciicircum, Mod1Mask | Mod5Mask);
  press('a');
  EXPECT_EQ(key_calls.size(), 3u);
}

TEST_F(KeyEventsX, AltWithAMenusMnemonicGoesToTheMenuBar) {
  std::string title = std::string(1, 5) + "~File";
  Menu menu{};
  menu.title = reinterpret_cast<LenString *>(title.data());
  MenuBar bar{};
  bar.menus = &menu;
  bar.count = 1;
  menu_active_bar = &bar;
  Arg args[2];
  XtSetArg(args[0], XtNwidth, 200);
  XtSetArg(args[1], XtNheight, 30);
  Widget shell =
      XtAppCreateShell("menuShell", "VorlaPro", applicationShellWidgetClass, display_, args, 2);
  menu_bar_widget = XtCreateManagedWidget("menuBar", coreWidgetClass, shell, args, 2);
  XtRealizeWidget(shell);
  win_port(window_)->drawable = 4242;
  menu_focus_pending = 0;
  // This bar has no cascades of its own: one a suite before showed in the
  // shared bar would take the key instead.
  MenuBarCache *const shown = menu_current_cache;
  menu_current_cache = nullptr;

  press('f', Mod1Mask);
  XSync(display_, False);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  EXPECT_EQ(focus, XtWindow(menu_bar_widget));
  EXPECT_EQ(menu_focus_pending, 1);
  EXPECT_EQ(menu_return_window, 4242u);
  // Alt with a letter no menu claims is an ordinary key.
  press('g', Mod1Mask);
  EXPECT_EQ(key_calls,
            (std::vector<KeyCallRecord>{{11, ExternalToInternalTable['g'], KEYMOD_ALT}}));

  menu_current_cache = shown;
  menu_bar_widget = nullptr;
  // No X window is 4242: leaving the registry would set its cursor.
  win_port(window_)->drawable = 0;
  XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
  XtDestroyWidget(shell);
  XSync(display_, False);
}

}  // namespace
