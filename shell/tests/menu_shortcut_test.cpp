// Menu shortcut keys: the codes of key symbols and the items they run.
// clang-format off
#include "shell/tests/key_test_window.h"
// clang-format on

#include <X11/keysym.h>

#include <cstring>
#include <string>

#include "foundation/chartables.h"
#include "shell/menu_shortcuts.h"

namespace {

// Checks how key symbols turn into shortcut codes and which menu item a key press then runs. The
// fixture builds a bar of three menus with three items by hand and makes it the active one; its
// run helper adds the modifier bits to the code, looks the item up and sends the same key through
// the real key handling. The later tests change commands, flags and open windows to show when a
// match is passed over, and that keys without a match still reach the window.
TEST(MenuShortcutCode, KeySymbolsToCodes) {
  struct Case {
    KeySym keysym;
    uint16_t code;
  };
  // Lower-case letters share the code of their capitals. Function keys are 0x1000 plus their
  // number, so F35 is 0x1023; keypad ones add another 200, so keypad F1 is 0x10c9. Keys that
  // cannot be shortcuts, such as arrows and bare modifiers, give 0.
  const Case cases[] = {
      {'a', ExternalToInternalTable['A']},
      {'A', ExternalToInternalTable['A']},
      {'z', ExternalToInternalTable['Z']},
      {'1', ExternalToInternalTable['1']},
      {'{', ExternalToInternalTable['{']},
      {0xe9, ExternalToInternalTable[0xe9]},
      {XK_BackSpace, 8},
      {XK_Tab, 9},
      {XK_Linefeed, 10},
      {XK_Return, 13},
      {XK_Escape, 27},
      {XK_Delete, 127},
      {XK_Insert, 0x0800},
      {XK_F1, 0x1001},
      {XK_F12, 0x100c},
      {XK_F35, 0x1023},
      {XK_KP_F1, 0x10c9},
      {XK_KP_F2, 0x10ca},
      {XK_KP_F4, 0x10cc},
      {XK_Up, 0},
      {XK_Home, 0},
      {XK_Shift_L, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(menu_shortcut_code(c.keysym), c.code) << std::hex << c.keysym;
}

// Owned length-prefixed texts for the test menus.
struct Texts {
  // The texts handed out point into these strings, so the vector must not grow past its reserved
  // size: moving short strings would leave earlier pointers dangling.
  std::vector<std::string> store;
  LenString *make(const char *text) {
    std::string s(1, static_cast<char>(std::strlen(text)));
    store.push_back(s + text);
    return reinterpret_cast<LenString *>(store.back().data());
  }
};

class MenuShortcuts : public KeyWindowTest {
 protected:
  void SetUp() override {
    KeyWindowTest::SetUp();
    // Room for 32 texts: SetUp takes four and each set_item call two more.
    texts_.store.reserve(32);
    std::memset(items_, 0, sizeof items_);
    std::memset(menus_, 0, sizeof menus_);
    for (int m = 0; m < 3; m++) {
      menus_[m].items = items_[m];
      menus_[m].count = 3;
    }
    menus_[0].title = texts_.make("~File");
    menus_[1].title = texts_.make("~Edit");
    menus_[2].title = texts_.make("Extras");
    bar_ = {};
    bar_.menus = menus_;
    bar_.name = texts_.make("main");
    bar_.count = 3;
    menu_active_bar = &bar_;
  }

  void set_item(int m, int i, uint16_t accelerator, int16_t command) {
    items_[m][i].accelerator = accelerator;
    items_[m][i].command = command;  // 1: enabled, 0: disabled
    items_[m][i].label = texts_.make("item");
    items_[m][i].script = texts_.make("");
  }

  // Which item a key runs: "m.i", or "" when none ran.
  std::string run(KeySym keysym, unsigned state) {
    XKeyEvent event{};
    event.type = KeyPress;
    event.state = state;
    Menu *menu = nullptr;
    MenuItem *item = nullptr;
    uint16_t code = menu_shortcut_code(keysym);
    if (state & ShiftMask) code |= SHORTCUT_SHIFT;
    if (state & ControlMask) code |= SHORTCUT_CONTROL;
    if (state & Mod1Mask) code |= SHORTCUT_ALT;
    bool found = menu_find_accelerator(code, &menu, &item);
    int ran = menu_accelerator_key(window_, keysym, &event);
    // The lookup knows nothing of modal dialogs while the key handling does, so the two must agree
    // unless such a dialog is open.
    EXPECT_EQ(found && win_first_modal() == nullptr, ran == 1);
    if (!ran) return "";
    // The lookup returns pointers into the fixture's arrays, so subtracting their starts gives the
    // indexes.
    int m = static_cast<int>(menu - menus_);
    return std::to_string(m) + "." + std::to_string(item - items_[m]);
  }

  Texts texts_;
  MenuItem items_[3][3];
  Menu menus_[3];
  MenuBar bar_{};
};

// Shift counts by the modifier state and not by the case of the symbol: 'A' with Control alone
// still runs 0.1, and Shift has to be held for 1.0.
TEST_F(MenuShortcuts, ControlWithEitherCaseRunsTheSameItem) {
  const uint16_t ctrl_a = SHORTCUT_CONTROL | ExternalToInternalTable['A'];
  set_item(0, 1, ctrl_a, 1);
  set_item(1, 0, ctrl_a | SHORTCUT_SHIFT, 1);
  EXPECT_EQ(run('a', ControlMask), "0.1");
  EXPECT_EQ(run('A', ControlMask), "0.1");
  EXPECT_EQ(run('A', ControlMask | ShiftMask), "1.0");
  EXPECT_EQ(run('a', 0), "");
  EXPECT_EQ(run('a', Mod1Mask), "");
}

TEST_F(MenuShortcuts, FunctionKeysAndAlt) {
  set_item(2, 2, 0x100c, 1);
  set_item(1, 2, SHORTCUT_ALT | 0x10ca, 1);
  EXPECT_EQ(run(XK_F12, 0), "2.2");
  EXPECT_EQ(run(XK_KP_F2, Mod1Mask), "1.2");
  EXPECT_EQ(run(XK_KP_F2, 0), "");
}

TEST_F(MenuShortcuts, ADisabledMatchEndsItsMenuOnly) {
  const uint16_t code = SHORTCUT_CONTROL | ExternalToInternalTable['Q'];
  set_item(0, 0, code, 0);
  set_item(0, 1, code, 1);  // behind the disabled one in its menu: not looked at
  EXPECT_EQ(run('q', ControlMask), "");
  // The search goes on with the next menu, so the same key finds its enabled item there.
  set_item(1, 2, code, 1);
  EXPECT_EQ(run('q', ControlMask), "1.2");
}

TEST_F(MenuShortcuts, StatesAreRefreshedBeforeTheAnswer) {
  const uint16_t code = SHORTCUT_CONTROL | ExternalToInternalTable['S'];
  set_item(0, 2, code, 1);
  items_[0][2].flags = 0;  // stale: the refresh enables it
  EXPECT_EQ(run('s', ControlMask), "0.2");
  // The command decides and the flags are derived from it, so 0 disables the item whatever the
  // flags said before.
  items_[0][2].command = 0;
  items_[0][2].flags = MENU_ITEM_ENABLED;  // stale: the refresh disables it
  EXPECT_EQ(run('s', ControlMask), "");
}

TEST_F(MenuShortcuts, NoShortcutUnderAModalDialog) {
  set_item(0, 0, 0x100c, 1);
  WindowRecord *dialog = win_register(WINDOW_KIND_MODAL_DIALOG, nullptr);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->window_type, WINDOW_TYPE_MODAL);
  EXPECT_EQ(run(XK_F12, 0), "");
  XKeyEvent event{};
  event.type = KeyPress;
  key_press_keysym(window_, &event, XK_F12);  // nor through the key handling
  EXPECT_TRUE(key_calls.empty());
  win_unregister(dialog);
  // The same key works again once the dialog is gone, so the dialog was what held it back.
  EXPECT_EQ(run(XK_F12, 0), "0.0");
}

TEST_F(MenuShortcuts, SubmenusCountOnlyWhenAttached) {
  set_item(2, 0, 0x1005, 1);
  menus_[2].flags = MENU_SUBMENU;
  EXPECT_EQ(run(XK_F5, 0), "");
  EXPECT_EQ(menu_is_attached(&bar_, &menus_[2]), 0);
  set_item(0, 2, 0, 1);
  // A cascade item names its submenu in its script text, and "EXTRAS" matches the title "Extras"
  // regardless of case.
  items_[0][2].script = texts_.make("EXTRAS");
  EXPECT_EQ(menu_is_attached(&bar_, &menus_[2]), 0);  // a plain item names no menu
  // The flag makes the script text count as a menu name; with it the submenu is attached and its
  // F5 item can be found.
  items_[0][2].flags = MENU_ITEM_CASCADE;
  EXPECT_EQ(menu_is_attached(&bar_, &menus_[2]), 1);
  EXPECT_EQ(run(XK_F5, 0), "2.0");
}

TEST_F(MenuShortcuts, NoBarNoShortcut) {
  set_item(0, 0, 0x100c, 1);
  menu_active_bar = nullptr;
  EXPECT_EQ(run(XK_F12, 0), "");
}

TEST_F(MenuShortcuts, KeyPressesGoToTheShortcutFirst) {
  set_item(0, 0, 0x1005, 1);
  set_item(0, 1, SHORTCUT_CONTROL | ExternalToInternalTable['B'], 1);
  XKeyEvent event{};
  event.type = KeyPress;
  key_press_keysym(window_, &event, XK_F5);
  event.state = ControlMask;
  key_press_keysym(window_, &event, 'b');
  // Neither key reached the window, because a shortcut that runs uses up the key press.
  EXPECT_TRUE(key_calls.empty());
  // Without a matching item Control+c reaches the window.
  key_press_keysym(window_, &event, 'c');
  // The window receives the code of the lower-case c, not the capital's code that shortcuts are
  // matched by.
  EXPECT_EQ(key_calls, (std::vector<KeyCallRecord>{{11, ExternalToInternalTable['c'], 1}}));
}

}  // namespace
