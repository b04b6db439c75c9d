// The menu bar's records: the description built from a model and the
// cached widget trees, which share one entry record.
#ifndef VORLA_SHELL_MENU_BAR_MOTIF_IMPL_H
#define VORLA_SHELL_MENU_BAR_MOTIF_IMPL_H

#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "script/menu_bar.h"

// Entry kinds (bits).
enum : uint8_t {
  ENTRY_CASCADE = 1,
  ENTRY_SEPARATOR = 2,
  ENTRY_ITEM = 4,
  ENTRY_HIDDEN = 8,
};
// The id of a cached entry not in use.
constexpr int32_t ENTRY_UNUSED = -1;

// One cascade, item or separator: of the description or of a cache.
struct MenuEntry {
  MenuItem *model_item;  // the item shown (null for top-level cascades)
  Menu *model_menu;      // the menu shown (cascades) or holding the item
  XmString accel_text;   // owned, or null
  XmString label;        // owned, or null
  Widget widget;
  Widget pane;  // the pulldown of a cascade
  // Bits 24..31 the model menu's index, 0..7 the item's; 8..23 0xFFFF for
  // items. ENTRY_UNUSED: a cached entry not in use.
  int32_t id;
  uint8_t kind;
  std::vector<MenuEntry> children;
  size_t in_use;  // cached panes: how many children the description has
  int16_t callback_id;
  KeySym mnemonic;
  uint16_t accel_key;
  uint8_t style;     // the item's style bits the widget draws
  std::string name;  // the stripped label: the widget's name
};

struct MenuBarCache {
  std::string name;
  std::vector<MenuEntry> cascades;
  size_t in_use;
  MenuBarCache *next;
};

// The model shown and the cache whose widgets are managed in the bar.
extern MenuBar *menu_current_model;
extern MenuBarCache *menu_current_cache;

// The description of the model's menus.
std::vector<MenuEntry> menu_describe(const MenuBar *model);
void menu_entries_free(std::vector<MenuEntry> *entries);
// Sets the entry's label (null: none) and name from a model label.
void menu_item_set_label(MenuEntry *entry, const LenString *label);

// Makes the cached top-level cascades match the description.
void menu_sync_cascades(const std::vector<MenuEntry> &described);
// Makes a cached pane's children match the description.
void menu_sync_items(const MenuEntry &described, MenuEntry *cached, bool force);

// Maps the application shell with the bar; the first time also fixes its
// size hints and waits for the window manager to place it.
void menu_bar_show_shell();

// Callbacks of the cascades and items.
void menu_cascading(Widget widget, XtPointer client, XtPointer call);
void menu_item_toggled(Widget widget, XtPointer client, XtPointer call);
// F1 on an armed item: the help topic of the item, named by its label.
void menu_item_help(Widget widget, XtPointer client, XtPointer call);

#endif
