// Menu shortcut keys: a key pressed in a window may be the accelerator of
// an enabled item of the active menu bar, which then runs in its place.
#ifndef VORLA_SHELL_MENU_SHORTCUTS_H
#define VORLA_SHELL_MENU_SHORTCUTS_H

#include <X11/Xlib.h>

#include <cstdint>

struct Menu;
struct MenuBar;
struct MenuItem;
struct WindowRecord;

// Bits of a shortcut code besides its key: stored in menu items as the
// scripts give them.
enum : uint16_t {
  SHORTCUT_SHIFT = 0x0100,
  SHORTCUT_ALT = 0x0200,
  SHORTCUT_CONTROL = 0x0400,
  SHORTCUT_INSERT = 0x0800,
  SHORTCUT_FUNCTION = 0x1000,
};

// The shortcut code of a key symbol without modifiers: characters through
// the keyboard translation (letters as their upper case), the editing
// keys and the function keys; 0 when the key cannot be a shortcut.
uint16_t menu_shortcut_code(KeySym keysym);

// Runs the menu item whose shortcut is the key with the event's
// modifiers; 1 when one ran, 0 when the key is no enabled item's shortcut
// or a modal dialog is up. The window is not used.
int menu_accelerator_key(WindowRecord *window, KeySym keysym, const XKeyEvent *event);

// Finds the enabled item of the active bar whose shortcut is `code`;
// non-zero with the item and its menu handed back. The first match of a
// menu decides for that menu; a disabled one sends the search on to the
// next menus.
int menu_find_accelerator(uint16_t code, Menu **menu_out, MenuItem **item_out);

// 1 when some item of some menu of `bar` opens `menu` (titles compared
// without case).
int menu_is_attached(const MenuBar *bar, const Menu *menu);

#endif
