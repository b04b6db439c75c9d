// The application's menu bars as scripts define them: bars of menus of
// items, each item with its script text, state flags and accelerator key.
// The Motif menu code shows the active bar; key handling matches its
// accelerators.
#ifndef VORLA_SCRIPT_MENU_BAR_H
#define VORLA_SCRIPT_MENU_BAR_H

#include <cstdint>

#include "foundation/pstring.h"

struct WindowRecord;

// Flags of menus and items.
enum : uint32_t {
  MENU_LABEL_CHANGED = 0x0200,  // change bits: set by the menu commands,
  MENU_ITEMS_CHANGED = 0x0800,  // cleared once the bar shows the change
  MENU_MENUS_CHANGED = 0x1000,
  MENU_CHANGE_BITS = 0x1F80,
  MENU_SUBMENU = 0x2000,       // menu: opened only by another menu's item
  MENU_ITEM_CASCADE = 0x2000,  // item: opens the menu its script text names
  MENU_ITEM_CHECKED = 0x4000,
  MENU_ITEM_ENABLED = 0x8000,
  MENU_ITEM_HIDDEN = 0x100000,  // keeps its place (and accelerator), not shown
};

struct MenuItem {
  LenString *label;   // "~" marks the mnemonic; null: a separator
  LenString *script;  // script text; a cascade item's: its submenu's title
  uint32_t flags;
  int16_t command;       // 0..3 carry the state (bit 0 enabled, bit 1 checked)
  uint16_t accelerator;  // shortcut code; 0: none
};

struct Menu {
  MenuItem *items;
  LenString *title;  // "~" marks the mnemonic
  uint32_t flags;
  uint8_t count;
};

struct MenuBar {
  Menu *menus;
  LenString *name;
  uint32_t flags;
  uint8_t count;
};

// The bar shown, or null.
extern MenuBar *menu_active_bar;

// Recomputes the enabled and checked states of the active bar's items
// for the front window (null: no window).
void menu_update_states(WindowRecord *front);

// Runs the item's script text as the user's choice of it.
void menu_item_run(Menu *menu, MenuItem *item);

#endif
