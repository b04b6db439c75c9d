// Key symbols as X gives them, with chosen vendors, Num Lock and
// modifiers, to the calls the window receives.
// clang-format off
#include "shell/tests/key_test_window.h"
// clang-format on

#include <X11/keysym.h>

#include "formula/cmdfile.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "script/dispatch_impl.h"
#include "shell/popup.h"

namespace {

// Runs key symbols through key_press_keysym under a chosen vendor, modifier state and window, and
// compares the calls the window's operations record: slot 2 for scrolling, 11 for characters, 12
// for special keys. key_vendor_test takes a vendor string such as these; the base SetUp has
// already chosen the X.Org one, with Num Lock on Mod2 and Alt on Mod1. Handlers, blocking words
// and the character table are changed in place, so tests put back what the fixture does not. The
// last suite loads the command and message files and checks keys that run script texts.
const char *const SGI = "Silicon Graphics";
const char *const HP = "Hewlett-Packard Company";
const char *const IBM = "International Business Machines";
const char *const SUN = "Sun Microsystems, Inc.";
const char *const OTHER = "The X.Org Foundation";

// Display and keycode stay zero: key_press_keysym is given the key symbol separately, so these
// tests need no X server.
XKeyEvent press(unsigned state) {
  XKeyEvent event{};
  event.type = KeyPress;
  event.state = state;
  return event;
}

// Printable characters are expected in the internal character set, as the window gets them.
// Control codes such as 8, 13 and 127 are written as plain numbers in the cases.
int internal(int c) { return ExternalToInternalTable[c]; }

class KeyTranslate : public KeyWindowTest {
 protected:
  // The record is cleared first, so the result holds the calls of this one press. A null window
  // means the fixture's own.
  std::vector<KeyCallRecord> translate(KeySym keysym, unsigned state,
                                       WindowRecord *window = nullptr) {
    key_calls.clear();
    XKeyEvent event = press(state);
    key_press_keysym(window ? window : window_, &event, keysym);
    return key_calls;
  }
};

struct VendorCase {
  const char *vendor;
  KeySym keysym;
  unsigned state;
  KeyCallRecord expected;
};

TEST_F(KeyTranslate, VendorRepairsAndKeypadFolding) {
  // The same symbol reads differently by vendor: XK_KP_7 without Num Lock is Home on HP but the
  // digit 7 on X.Org, while SGI's XK_KP_Home with Mod2Mask, the Num Lock bit here, becomes 7.
  const VendorCase cases[] = {
      {SGI, XK_KP_Home, Mod2Mask, {11, internal('7'), 0}},
      {SGI, XK_KP_Home, 0, {12, KEY_CODE_HOME, 0}},
      {SGI, XK_KP_Delete, Mod2Mask, {11, internal('.'), 0}},
      {SGI, XK_KP_Insert, Mod2Mask, {11, internal('0'), 0}},
      {HP, XK_KP_7, 0, {12, KEY_CODE_HOME, 0}},
      {HP, XK_KP_7, Mod2Mask, {11, internal('7'), 0}},
      {IBM, XK_KP_3, 0, {12, KEY_CODE_PAGE_DOWN, 0}},
      {IBM, XK_KP_Decimal, 0, {11, 127, 0}},
      {OTHER, XK_KP_7, 0, {11, internal('7'), 0}},
      {SUN, XK_R7, 0, {12, KEY_CODE_HOME, 0}},
      {SUN, XK_R15, 0, {12, KEY_CODE_PAGE_DOWN, 0}},
      {OTHER, XK_KP_Enter, 0, {11, 10, 0}},
      {OTHER, XK_KP_Add, 0, {11, internal('+'), 0}},
      {OTHER, XK_KP_Equal, 0, {11, internal('='), 0}},
      {OTHER, XK_KP_Tab, 0, {11, 9, 0}},
      {OTHER, XK_KP_Left, 0, {12, KEY_CODE_LEFT, 0}},
  };
  for (const VendorCase &c : cases) {
    // The choice stays in force until the next call, so it has to come before each translation;
    // SetUp chooses X.Org again for the next test.
    key_vendor_test(c.vendor);
    EXPECT_EQ(translate(c.keysym, c.state), std::vector<KeyCallRecord>{c.expected})
        << c.vendor << " keysym 0x" << std::hex << c.keysym << " state 0x" << c.state;
  }
}

TEST_F(KeyTranslate, KeysThatProduceNothing) {
  // Sun's R7 with Num Lock on is F27 to X: an unassigned function key.
  key_vendor_test(SUN);
  EXPECT_TRUE(translate(XK_R7, Mod2Mask).empty());
  key_vendor_test(OTHER);
  // An empty record says that no window operation was called. Keys that run script texts leave it
  // empty too, which KeyScripts relies on.
  for (KeySym keysym : {XK_F1, XK_F5, XK_F12, XK_KP_F2, XK_Control_L, XK_Caps_Lock, XK_Alt_L,
                        XK_Hyper_R, XK_KP_Begin, XK_Menu, XK_Insert, XK_F10})
    EXPECT_TRUE(translate(keysym, 0).empty()) << std::hex << keysym;
}

struct ModifierCase {
  KeySym keysym;
  unsigned state;
  KeyCallRecord expected;
};

TEST_F(KeyTranslate, ModifiersAndSpecialKeys) {
  // Caps Lock counts as Shift for the letter a but not for the digit 1. Control turns Up into the
  // page-up code and is still reported, and Execute arrives as Return with Control although no
  // modifier is held.
  const ModifierCase cases[] = {
      {'a', LockMask, {11, internal('a'), KEYMOD_SHIFT}},
      {'1', LockMask, {11, internal('1'), 0}},
      {XK_Up, 0, {12, KEY_CODE_UP, 0}},
      {XK_Up, ControlMask, {12, KEY_CODE_PAGE_UP, KEYMOD_CONTROL}},
      {XK_Right, ControlMask, {12, KEY_CODE_PAGE_RIGHT, KEYMOD_CONTROL}},
      {XK_Home, ControlMask, {12, KEY_CODE_TOP, KEYMOD_CONTROL}},
      {XK_End, 0, {12, KEY_CODE_END, 0}},
      {XK_Select, 0, {12, KEY_CODE_SELECT, 0}},
      {XK_Shift_L, ControlMask, {12, KEY_CODE_SHIFT_PRESSED, KEYMOD_CONTROL}},
      {XK_Execute, 0, {11, 13, KEYMOD_CONTROL}},
      {XK_Delete, 0, {11, 127, 0}},
      {XK_BackSpace, 0, {11, 8, 0}},
      {XK_Escape, 0, {11, 27, 0}},
      {XK_Return, 0, {11, 13, 0}},
      {0xe9, 0, {11, internal(0xe9), 0}},
  };
  for (const ModifierCase &c : cases)
    EXPECT_EQ(translate(c.keysym, c.state), std::vector<KeyCallRecord>{c.expected})
        << "keysym 0x" << std::hex << c.keysym << " state 0x" << c.state;
}

TEST_F(KeyTranslate, DeleteIsBackSpaceWithoutABackSpaceKey) {
  // Keycode 0 means that the keyboard lacks the key. With SetUp's 22 the same press gives 127.
  backspace_keycode = 0;
  EXPECT_EQ(translate(XK_Delete, 0), (std::vector<KeyCallRecord>{{11, 8, 0}}));
}

TEST_F(KeyTranslate, OnlyPageKeysScrollAndOnlyWithTheirBar) {
  give_scroll_bars();
  // Control+Up has the page-up code 5 but stays a special key in slot 12, even with both bars
  // there; the Page Up key itself scrolls.
  EXPECT_EQ(translate(XK_Up, ControlMask), (std::vector<KeyCallRecord>{{12, 5, KEYMOD_CONTROL}}));
  EXPECT_EQ(translate(XK_Prior, 0), (std::vector<KeyCallRecord>{{2, 5, 0}}));
  // A scroll call carries 0 in place of the modifiers, and Control shows in the code instead: 5
  // becomes 6.
  EXPECT_EQ(translate(XK_Prior, ControlMask), (std::vector<KeyCallRecord>{{2, 6, 0}}));
  EXPECT_EQ(translate(XK_End, 0), (std::vector<KeyCallRecord>{{2, 12, 0}}));
  // In a worksheet Home and Control+Home move the cell pointer.
  EXPECT_EQ(translate(XK_Home, 0), (std::vector<KeyCallRecord>{{12, 13, 0}}));
  EXPECT_EQ(translate(XK_Home, ControlMask), (std::vector<KeyCallRecord>{{12, 9, KEYMOD_CONTROL}}));
  EXPECT_EQ(translate(XK_End, ControlMask), (std::vector<KeyCallRecord>{{2, 10, 0}}));
  // A window that switched its vertical bar off does not scroll vertically.
  window_->flags = PORT_NO_VERTICAL_BAR;
  EXPECT_EQ(translate(XK_Next, 0), (std::vector<KeyCallRecord>{{12, 7, 0}}));
  // Control+Next still scrolls because it belongs to the horizontal bar, which the flag leaves on.
  EXPECT_EQ(translate(XK_Next, ControlMask), (std::vector<KeyCallRecord>{{2, 8, 0}}));
  // Only document windows scroll by key.
  window_->flags = 0;
  window_->window_type = WINDOW_TYPE_MODELESS;
  EXPECT_EQ(translate(XK_Prior, 0), (std::vector<KeyCallRecord>{{12, 5, 0}}));
}

TEST_F(KeyTranslate, HomeAndEndDoNotScrollAScriptEditor) {
  WindowRecord *editor = win_register(WINDOW_KIND_SCRIPT_EDITOR, nullptr);
  ASSERT_NE(editor, nullptr);
  static int widget;
  // Page Up needs just this entry to scroll, so index 1 is the vertical bar. Home stays a special
  // key although the bar is there.
  editor->shell.scroll_bars[1] = &widget;
  // Without the recording operations, presses on the editor would not show in key_calls.
  editor->handlers = window_->handlers;
  EXPECT_EQ(translate(XK_Home, 0, editor), (std::vector<KeyCallRecord>{{12, 13, 0}}));
  EXPECT_EQ(translate(XK_Prior, 0, editor), (std::vector<KeyCallRecord>{{2, 5, 0}}));
  win_unregister(editor);
}

TEST_F(KeyTranslate, ScrollWithoutAScrollOperationIsASpecialKey) {
  give_scroll_bars();
  // The code is kept when the key falls back: Page Up is 5 in slot 12 as it was in slot 2.
  window_->handlers.scroll_key = nullptr;
  EXPECT_EQ(translate(XK_Prior, 0), (std::vector<KeyCallRecord>{{12, 5, 0}}));
}

TEST_F(KeyTranslate, TheKeyAfterMultiKeyIsSwallowed) {
  EXPECT_TRUE(translate(XK_Multi_key, 0).empty());
  EXPECT_TRUE(translate('a', 0).empty());
  // The swallowed key also ends the wait, so b comes through as an ordinary character.
  EXPECT_EQ(compose_pending, 0);
  EXPECT_EQ(translate('b', 0), (std::vector<KeyCallRecord>{{11, internal('b'), 0}}));
}

TEST_F(KeyTranslate, RefusedInputReachesNoWindow) {
  XKeyEvent event = press(0);
  WindowRecord *other = win_register(WINDOW_KIND_WORKSHEET, nullptr);
  ASSERT_NE(other, nullptr);
  struct Refusal {
    uint16_t block;
    WindowRecord *modal;
    uint16_t track;
    int16_t popup;
  };
  // Each row sets one cause and leaves the others neutral, which shows that either block bit,
  // another window being modal, the track bit or a waiting popup refuses keys by itself.
  const Refusal refusals[] = {
      {0x01, nullptr, 0, 0},   {0x02, nullptr, 0, 0}, {0, other, 0, 0},
      {0, nullptr, 0x0040, 0}, {0, nullptr, 0, 1},
  };
  for (const Refusal &r : refusals) {
    input_block_word = r.block;
    modal_window = r.modal;
    *track_state = r.track;
    popup_pending = r.popup;
    event.time = 1234;
    key_press_event(window_, &event);
    key_release_event(window_, &event);
    EXPECT_TRUE(key_calls.empty());
    // A refused event still updates the time.
    EXPECT_EQ(last_event_time, 1234u);
  }
  // The last row leaves popup_pending at 1, and the base TearDown does not clear these words; a
  // suite with another fixture would inherit them.
  input_block_word = 0;
  *track_state = 0;
  popup_pending = 0;
  modal_window = nullptr;
  win_unregister(other);
}

TEST_F(KeyTranslate, AWindowWithoutCharacterOperationIgnoresCharacters) {
  // Characters are dropped when their operation is null, while special keys still arrive through
  // slot 12.
  window_->handlers.char_key = nullptr;
  EXPECT_TRUE(translate('x', 0).empty());
  EXPECT_EQ(translate(XK_Up, 0), (std::vector<KeyCallRecord>{{12, 1, 0}}));
}

TEST_F(KeyTranslate, ACharacterTheTranslationDropsBecomesTheStandIn) {
  unsigned char saved = ExternalToInternalTable[0xe9];
  // A 0 entry marks a character without an internal code; the window gets the substitute, not the
  // 0.
  ExternalToInternalTable[0xe9] = 0;
  EXPECT_EQ(translate(0xe9, 0), (std::vector<KeyCallRecord>{{11, CHARSET_SUBSTITUTE_CHAR, 0}}));
  ExternalToInternalTable[0xe9] = saved;
}

class KeyScripts : public KeyTranslate {
 protected:
  static void SetUpTestSuite() {
    // The message file a suite before loaded stays for the suites after.
    messages_were_loaded_ = message_file.range_count != 0;
    LenString name[PSTR_MAX_LEN + 2];
    ASSERT_EQ(load_commands_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", name)), 1);
    ASSERT_EQ(load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name)), 1);
  }
  static void TearDownTestSuite() {
    // The flag was taken before loading, since afterwards range_count no longer tells who loaded
    // the file.
    if (!messages_were_loaded_) msgfile_unload();
    cmdfile_unload();
  }
  static inline bool messages_were_loaded_ = false;
};

TEST_F(KeyScripts, TheKeysScriptTextsRunCleanly) {
  // Help and F1 show the program's help in a window of its own: the
  // scenarios read it (scenarios/help_menu_test.cpp).
  const ModifierCase keys[] = {
      {XK_Find, 0, {}},
      {XK_Clear, 0, {}},
      {XK_Insert, ShiftMask, {}},
      {XK_Insert, ControlMask, {}},
      {XK_BackSpace, Mod1Mask, {}},
      {XK_Delete, ShiftMask, {}},
  };
  // Clear and Shift+Delete run the clear command.
  const PendingExecutors saved = pending_executors;
  // Static, so the lambda can count without a capture; it is set to 0 separately because a static
  // keeps its value when the test is repeated.
  static int clears;
  clears = 0;
  pending_executors.sheet_clear_selection = [] {
    clears++;
    return 1;
  };
  for (const ModifierCase &key : keys) {
    // Taken anew for each key, so an error is blamed on the key that raised it.
    int32_t errors = pending_error.error_count;
    EXPECT_TRUE(translate(key.keysym, key.state).empty()) << std::hex << key.keysym;
    EXPECT_EQ(pending_error.error_count, errors) << std::hex << key.keysym;
  }
  pending_executors = saved;
  EXPECT_EQ(clears, 2);
}

}  // namespace
