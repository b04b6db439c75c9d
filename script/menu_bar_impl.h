// The menu module's own state and the helpers its files share: the bar
// list, the bars the sub-commands address, and making and freeing menus
// and items.
#ifndef VORLA_SCRIPT_MENU_BAR_IMPL_H
#define VORLA_SCRIPT_MENU_BAR_IMPL_H

#include <cstdint>

#include "script/menu_bar.h"

// At most this many menus a bar and items a menu.
constexpr int MENU_MAX_ENTRIES = 128;
// The highest menu command number; others given become 1.
constexpr int MENU_MAX_COMMAND = 511;

// Item command numbers with a meaning here.
enum : int16_t {
  MENU_CMD_DISABLED = 0,  // also every separator
  MENU_CMD_PLAIN = 1,     // an enabled script item without state rule
  MENU_CMD_NAME = 14,     // a generated name of the current document
  MENU_CMD_WINDOW = 185,  // a generated entry of the window list
  MENU_CMD_ONE_SCRIPT = 194,
};

// More item and menu flags.
enum : uint32_t {
  MENU_STYLE_CHANGED = 0x0080,
  MENU_ENABLED_CHANGED = 0x0100,
  MENU_CHECK_CHANGED = 0x0400,
  MENU_ITEM_ALTERNATE = 0x40000000,  // set by the state computation
  MENU_FIXED_SEPARATORS = 0x80000000,
};

struct MenuState {
  MenuBar *list;         // newest first
  MenuBar *current;      // the target of the sub-commands
  MenuBar *default_bar;  // shown when a window's type names none
  int current_menu;      // index in the current bar, -1 none
  int current_item;      // index in the current menu, -1 none
  int16_t follow_type;   // non-zero: the bar follows the front window's type
};

MenuState &menu_state();

// Makes `bar` current; current menu and item are cleared.
void menu_set_current_bar(MenuBar *bar);
// The bar of the list named `name` (compared as labels), or null.
MenuBar *menu_bar_find(const LenString *name);
// Takes `bar` off the list; frees it after dropping its widgets, the
// next bar shown when it was active.
MenuBar *menu_bar_unlink(MenuBar *bar);
void menu_bar_delete(MenuBar *bar);
// Shows `bar` as the active bar.
int menu_bar_activate(MenuBar *bar);
// Frees what the item owns and zeroes it.
void menu_item_clear(MenuItem *item);
// Frees what the menu owns and zeroes it.
void menu_clear(Menu *menu);
// Makes room for one more item (grows the slots by one when full); false
// with error 21 when memory fails.
bool menu_reserve_item(Menu *menu);
// Removes the item at `index`, the later ones moving down.
void menu_remove_item(Menu *menu, int index);

// Replaces the items from `position` on with `count` generated labels
// (null: a separator) of command `command`; the item at `checked` (an
// index among the labels, -1 none) is checked, all others not. Change
// bits go to menu and bar.
void menu_set_dynamic_items(MenuBar *bar, Menu *menu, int position, LenString *const *labels,
                            int count, int16_t command, int checked);

// Doubles every tilde of `text` into `out` (256 bytes), cut at 255.
void label_double_tildes(const LenString *text, LenString *out);

#endif
