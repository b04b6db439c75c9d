// Accelerators of menu items: the text beside the item, built from the
// localised key and modifier names, and the Xt translation that binds the
// key.
#include "shell/menu_accel.h"

#include <X11/Xlib.h>

#include <cstring>

#include "foundation/chartables.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "shell/key_translate.h"
#include "shell/menu_accel_texts.h"

namespace {

// Bits of the key word; its low byte is the key.
enum : uint16_t {
  KEY_SHIFT = 0x100,
  KEY_META = 0x200,
  KEY_CTRL = 0x400,
  KEY_INSERT = 0x800,
  KEY_FUNCTION = 0x1000,
};
constexpr int LAST_FUNCTION_KEY = 35;
constexpr int KEYPAD_FUNCTION_BASE = 200, LAST_KEYPAD_FUNCTION = 204;
// A key word whose character is this names only its modifiers.
constexpr int NO_KEY_CHARACTER = 240;
// Names read when they are needed.
enum { MSG_ESCAPE = 306, MSG_SPACE = 307, MSG_TAB = 308, MSG_RETURN = 309 };

constexpr size_t TEXT_SIZE = 512, PART_SIZE = 32;

// The text and translation being built; an overlong translation fails.
struct Accel {
  char text[TEXT_SIZE];
  char *translation;
  bool fits;
};

void append(char *buffer, size_t size, const char *part, bool *fits) {
  const size_t used = std::strlen(buffer), more = std::strlen(part);
  if (used + more >= size) {
    *fits = false;
    return;
  }
  std::memcpy(buffer + used, part, more + 1);
}

void add(Accel *a, const char *text, const char *translation) {
  bool text_fits = true;  // a long name is cut short
  append(a->text, TEXT_SIZE, text, &text_fits);
  append(a->translation, ACCEL_TRANSLATION_SIZE, translation, &a->fits);
}

// A formatted key part: the name with `number`, and the translation.
void add_numbered(Accel *a, const char *name_format, const char *translation_format, int number) {
  char name[PART_SIZE], translation[PART_SIZE];
  format_text(name, sizeof name, name_format, number);
  format_text(translation, sizeof translation, translation_format, number);
  add(a, name, translation);
}

// The key part of a function key; false when it has no name.
bool add_function_key(Accel *a, int number) {
  if (number > KEYPAD_FUNCTION_BASE) {
    if (number > LAST_KEYPAD_FUNCTION) return false;
    add_numbered(a, accel_text(ACCEL_KEYPAD_KEY), "KP_F%d:", number - KEYPAD_FUNCTION_BASE);
    return true;
  }
  if (number > LAST_FUNCTION_KEY) return false;
  add_numbered(a, accel_text(ACCEL_FUNCTION_KEY), " F%d:", number);
  return true;
}

// The key part of a character; false when it has no name. The control
// keys are named before the display translation, which has no place for
// them.
bool add_character(Accel *a, uint16_t *key, unsigned c) {
  if (c == '\b') {
    if (backspace_keycode != 0) {
      add(a, accel_text(ACCEL_BACKSPACE), "BackSpace:");
      return true;
    }
    // Without a BackSpace key the item is bound to Delete.
    *key = static_cast<uint16_t>((*key & 0xff00) | 0x7f);
    c = 0x7f;
  }
  const char *name = nullptr, *bind = nullptr;
  switch (c) {
    case 0x7f:
      name = accel_text(ACCEL_DELETE), bind = "Delete:";
      break;
    case '\t':
      name = msgfile_cstr(MSG_TAB), bind = "Tab:";
      break;
    case '\r':
      name = msgfile_cstr(MSG_RETURN), bind = "Return:";
      break;
    case 0x1b:
      name = msgfile_cstr(MSG_ESCAPE), bind = "Escape:";
      break;
    case ' ':
      name = msgfile_cstr(MSG_SPACE), bind = "space:";
      break;
    case NO_KEY_CHARACTER:
      return true;
    default:
      break;
  }
  if (name != nullptr) {
    add(a, name, bind);
    return true;
  }
  c = InternalToDisplayTable[c];
  name = keysym_name(static_cast<int>(c));
  if (name == nullptr) return false;
  char text[PART_SIZE], translation[ACCEL_TRANSLATION_SIZE];
  format_text(text, sizeof text, "%c", static_cast<int>(c));
  format_text(translation, sizeof translation, "%s:", name);
  add(a, text, translation);
  return true;
}

}  // namespace

const char *keysym_name(int code) {
  KeySym keysym;
  switch (code) {
    case '\b':
      keysym = 0xff08;
      break;
    case '\t':
      keysym = 0xff09;
      break;
    case '\n':
      keysym = 0xff0a;
      break;
    case '\r':
      keysym = 0xff0d;
      break;
    case 0x1b:
      keysym = 0xff1b;
      break;
    case 0x7f:
      keysym = 0xffff;
      break;
    default:
      keysym = static_cast<KeySym>(code);
      break;
  }
  return XKeysymToString(keysym);
}

int accel_from_key(uint16_t *key, XmString *text, char *translation) {
  unsigned c = *key & 0xff;
  if (c >= 'a' && c <= 'z') {
    c = UpperCaseTable[c];
    *key = static_cast<uint16_t>((*key & 0xff00) | c);
  }
  Accel a{};
  a.translation = translation;
  a.fits = true;
  translation[0] = '\0';
  if (*key & KEY_CTRL) add(&a, accel_text(ACCEL_CTRL), "Ctrl ");
  if (*key & KEY_META) add(&a, accel_text(ACCEL_META), "Meta ");
  if (*key & KEY_SHIFT) add(&a, accel_text(ACCEL_SHIFT), "Shift ");
  add(&a, "", "<Key>");
  bool named;
  if (*key & KEY_INSERT) {
    add(&a, accel_text(ACCEL_INSERT), "Insert:");
    *key &= static_cast<uint16_t>(~KEY_FUNCTION);
    named = true;
  } else if (*key & KEY_FUNCTION) {
    named = add_function_key(&a, *key & 0xff);
  } else {
    named = add_character(&a, key, c);
  }
  if (!named || !a.fits) {
    translation[0] = '\0';
    return 0;
  }
  *text = XmStringCreate(a.text, const_cast<char *>(XmFONTLIST_DEFAULT_TAG));
  return 1;
}
