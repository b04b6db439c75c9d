// Accelerators of menu items: the texts built from the message file's key
// names and the translations that bind the keys.
#include <gtest/gtest.h>
// After gtest: the X headers define None.
#include <Xm/Xm.h>

#include <string>

#include "foundation/chartables.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "shell/key_translate.h"
#include "shell/menu_accel.h"
#include "shell/menu_accel_texts.h"

namespace {

// Hands packed key codes to accel_from_key and checks its three results: the key word, which it
// may rewrite, the accelerator text as a Motif string and the translation that binds the key.
// Motif strings are turned into plain text for comparison, and the copy Motif allocates is freed.
// The suite loads the message file first and then the default texts. The BackSpace keycode and the
// display table are shared, so changes to them are undone.
std::string text_of(XmString s) {
  char *text = nullptr;
  XmStringGetLtoR(s, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text);
  std::string result = text != nullptr ? text : "";
  XtFree(text);
  return result;
}

class MenuAccel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LenString name[PSTR_MAX_LEN + 2];
    ASSERT_EQ(load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name)), 1);
    ASSERT_TRUE(load_default_texts());
  }
  void TearDown() override { backspace_keycode = saved_backspace_; }
  // Read when the fixture object is built, before the test body runs, so TearDown can restore it
  // even after a failed assertion.
  KeyCode saved_backspace_ = backspace_keycode;
};

struct AccelCase {
  uint16_t key;
  KeyCode backspace;  // 0: the keyboard has no BackSpace key
  uint16_t key_after;
  const char *text;
  const char *translation;
};

// The high byte holds flags: 0x0100 Shift, 0x0200 Meta, 0x0400 Ctrl, 0x1000 a function key. So
// 0x1200 | 12 is Meta+F12, and numbers from 201 name keypad keys. The key word can change: s
// becomes S, and Ctrl with 8 becomes Ctrl with 127 when there is no BackSpace key.
const AccelCase kNamed[] = {
    {0x0500 | 's', 22, 0x0500 | 'S', "Ctrl+Shift+S", "Ctrl Shift <Key>S:"},
    {0x1200 | 12, 22, 0x1200 | 12, "Meta+F12", "Meta <Key> F12:"},
    {0x1000 | 1, 22, 0x1000 | 1, "F1", "<Key> F1:"},
    {0x1000 | 35, 22, 0x1000 | 35, "F35", "<Key> F35:"},
    {0x1000 | 201, 22, 0x1000 | 201, "KP F1", "<Key>KP_F1:"},
    {0x0400 | 0x1000 | 204, 22, 0x0400 | 0x1000 | 204, "Ctrl+KP F4", "Ctrl <Key>KP_F4:"},
    {0x0800 | 0x1000, 22, 0x0800, "Ins", "<Key>Insert:"},
    {8, 22, 8, "Backspace", "<Key>BackSpace:"},
    {0x0400 | 8, 0, 0x0400 | 127, "Ctrl+Del", "Ctrl <Key>Delete:"},
    {127, 22, 127, "Del", "<Key>Delete:"},
    {9, 22, 9, "Tab", "<Key>Tab:"},
    {13, 22, 13, "Return", "<Key>Return:"},
    {27, 22, 27, "Esc", "<Key>Escape:"},
    {32, 22, 32, "Space", "<Key>space:"},
    {0x0600 | 240, 22, 0x0600 | 240, "Ctrl+Meta+", "Ctrl Meta <Key>"},
    {0x0100 | '1', 22, 0x0100 | '1', "Shift+1", "Shift <Key>1:"},
    {0x0400 | '+', 22, 0x0400 | '+', "Ctrl++", "Ctrl <Key>plus:"},
    {0xe9, 22, 0xe9, "\xe9", "<Key>eacute:"},
};

TEST_F(MenuAccel, NamesKeysAndBindsThem) {
  for (const AccelCase &c : kNamed) {
    SCOPED_TRACE(c.text);
    backspace_keycode = c.backspace;
    // A copy, since the call writes through the pointer and the table is const.
    uint16_t key = c.key;
    XmString text = nullptr;
    char translation[ACCEL_TRANSLATION_SIZE];
    ASSERT_EQ(accel_from_key(&key, &text, translation), 1);
    EXPECT_EQ(key, c.key_after);
    EXPECT_EQ(text_of(text), c.text);
    EXPECT_STREQ(translation, c.translation);
    XmStringFree(text);
  }
}

TEST_F(MenuAccel, KeysWithoutNameGetNoAccelerator) {
  // Function key 36, keypad function key 5, a character the display shows
  // as a code without a keysym.
  const unsigned char shown = InternalToDisplayTable[1];
  InternalToDisplayTable[1] = 1;
  for (uint16_t key : {uint16_t{0x1000 | 36}, uint16_t{0x0400 | 0x1000 | 205}, uint16_t{0x0401}}) {
    SCOPED_TRACE(key);
    XmString text = nullptr;
    // Starts as "x" to prove that a refused key empties the buffer.
    char translation[ACCEL_TRANSLATION_SIZE] = "x";
    EXPECT_EQ(accel_from_key(&key, &text, translation), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_STREQ(translation, "");
  }
  InternalToDisplayTable[1] = shown;
}

TEST_F(MenuAccel, KeysymNamesOfControlCharacters) {
  const struct {
    int code;
    const char *name;
  } cases[] = {{8, "BackSpace"}, {9, "Tab"},      {10, "Linefeed"}, {13, "Return"},
               {27, "Escape"},   {127, "Delete"}, {'a', "a"},       {0xe9, "eacute"}};
  for (const auto &c : cases) EXPECT_STREQ(keysym_name(c.code), c.name) << c.code;
  // A code without a keysym name gives null, so a caller has to test the result.
  EXPECT_EQ(keysym_name(1), nullptr);
}

}  // namespace
