/*
 * Turns a key press into a 16-bit shortcut code and runs the enabled item of the active bar that
 * carries it. menu_accelerator_key adds the modifier bits to the code from menu_shortcut_code, and
 * menu_find_accelerator looks for an item with exactly that code, so an extra modifier prevents a
 * match. Items of a submenu count only while menu_is_attached finds a cascade item that opens it.
 */
#include "shell/menu_shortcuts.h"

#include <X11/keysym.h>

#include "foundation/chartables.h"
#include "foundation/pstring.h"
#include "script/menu_bar.h"
#include "shell/key_translate.h"
#include "shell/window_registry.h"

namespace {

// The keyboard translation of a character (one it drops becomes the
// character set's stand-in).
uint16_t translated_char(unsigned c) {
  auto internal = static_cast<unsigned char>(c);
  xlat_from_external(&internal, 1);
  return internal;
}

}  // namespace

uint16_t menu_shortcut_code(KeySym keysym) {
  if (keysym >= 'a' && keysym <= 'z') return translated_char(keysym - 'a' + 'A');
  if (keysym <= 0xff) return translated_char(keysym);
  // F1 gives 0x1001 and F35 gives 0x1023, clear of the keypad's 0x10c9 to 0x10cc below.
  if (keysym >= XK_F1 && keysym <= XK_F35) return SHORTCUT_FUNCTION + 1 + (keysym - XK_F1);
  if (keysym >= XK_KP_F1 && keysym <= XK_KP_F4) return 0x10c9 + (keysym - XK_KP_F1);
  switch (keysym) {
    case XK_BackSpace:
      return 8;
    case XK_Tab:
      return 9;
    case XK_Linefeed:
      return 10;
    case XK_Return:
      return 13;
    case XK_Escape:
      return 27;
    case XK_Delete:
      return 127;
    case XK_Insert:
      return SHORTCUT_INSERT;
    default:
      return 0;
  }
}

int menu_accelerator_key(WindowRecord *, KeySym keysym, const XKeyEvent *event) {
  uint16_t code = menu_shortcut_code(keysym);
  if (code == 0) return 0;
  // Shift with F5 gives 0x1005 | 0x0100 = 0x1105.
  if (event->state & ShiftMask) code |= SHORTCUT_SHIFT;
  if (event->state & ControlMask) code |= SHORTCUT_CONTROL;
  if (event->state & alt_mask) code |= SHORTCUT_ALT;
  if (win_first_modal() != nullptr) return 0;
  Menu *menu = nullptr;
  MenuItem *item = nullptr;
  if (!menu_find_accelerator(code, &menu, &item)) return 0;
  menu_item_run(menu, item);
  return 1;
}

int menu_find_accelerator(uint16_t code, Menu **menu_out, MenuItem **item_out) {
  MenuBar *bar = menu_active_bar;
  if (bar == nullptr) return 0;
  for (int m = 0; m < bar->count; m++) {
    Menu *menu = &bar->menus[m];
    if ((menu->flags & MENU_SUBMENU) && !menu_is_attached(bar, menu)) continue;
    for (int i = 0; i < menu->count; i++) {
      MenuItem *item = &menu->items[i];
      if (item->accelerator != code) continue;
      // Item flags may be out of date between menu openings, so they are refreshed before the
      // enabled test, and only once a code has matched.
      menu_update_states();
      if (item->flags & MENU_ITEM_ENABLED) {
        *menu_out = menu;
        *item_out = item;
        return 1;
      }
      break;
    }
  }
  return 0;
}

int menu_is_attached(const MenuBar *bar, const Menu *menu) {
  // A cascade item finds its submenu by title, so an untitled menu cannot be attached.
  if (menu->title == nullptr) return 0;
  for (int m = 0; m < bar->count; m++) {
    const Menu *other = &bar->menus[m];
    for (int i = 0; i < other->count; i++) {
      const MenuItem *item = &other->items[i];
      if ((item->flags & MENU_ITEM_CASCADE) && item->script != nullptr &&
          pstr_compare_nocase(item->script, menu->title) == 0)
        return 1;
    }
  }
  return 0;
}
