// The key and modifier names that accelerator texts of menus are built
// from.
#ifndef VORLA_SHELL_MENU_ACCEL_TEXTS_H
#define VORLA_SHELL_MENU_ACCEL_TEXTS_H

// The names loaded at start-up, in the order of their messages.
enum AccelText {
  ACCEL_CTRL,
  ACCEL_META,
  ACCEL_SHIFT,
  ACCEL_INSERT,
  ACCEL_BACKSPACE,
  ACCEL_DELETE,
  ACCEL_FUNCTION_KEY,  // format with the key's number
  ACCEL_KEYPAD_KEY,    // format with the keypad function key's number
  ACCEL_TEXT_COUNT
};

// Loads the names from the message file (copies held for the whole run);
// false when memory runs out.
bool load_default_texts();
// A loaded name: the empty text before loading.
const char *accel_text(AccelText which);

#endif
