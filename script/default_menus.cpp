// Until scripts define menus the default bar is built from core messages,
// so that its labels and commands are data like any script's.
#include "script/default_menus.h"

#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/menu_bar.h"
#include "shell/menu_bar_motif.h"

namespace {

// An enabled script item without a state rule.
enum { ITEM_PLAIN_ENABLED = 1 };

// Holds message numbers, not texts; the texts are looked up when the bar is made.
struct DefaultMenu {
  int title, label, script;
};
const DefaultMenu kDefaultMenus[] = {
    {MSG_DEFAULT_FILE_MENU, MSG_DEFAULT_QUIT_LABEL, MSG_DEFAULT_QUIT_SCRIPT},
    {MSG_DEFAULT_HELP_MENU, MSG_DEFAULT_ABOUT_LABEL, MSG_DEFAULT_ABOUT_SCRIPT},
};
constexpr int kMenuCount = sizeof kDefaultMenus / sizeof kDefaultMenus[0];

// Stays null after a failed attempt, so the next request tries again.
MenuBar *default_bar;

// On failure the menu stays partly filled and the caller must free it. The count is set only once
// the item exists, so freeing never walks a missing array.
bool fill_menu(Menu *menu, const DefaultMenu &source) {
  menu->items = static_cast<MenuItem *>(mem_alloc_zero(sizeof(MenuItem)));
  if (menu->items == nullptr) return false;
  menu->count = 1;
  menu->title = pstr_dup(msg_lookup(source.title));
  MenuItem *item = menu->items;
  item->label = pstr_dup(msg_lookup(source.label));
  item->script = pstr_dup(msg_lookup(source.script));
  item->command = ITEM_PLAIN_ENABLED;
  item->flags = MENU_ITEM_ENABLED;
  return menu->title != nullptr && item->label != nullptr && item->script != nullptr;
}

// Also takes a half-built bar: the zeroed records keep unset pointers null, and the counts cover
// only what was begun.
void free_bar(MenuBar *bar) {
  for (int m = 0; m < bar->count; m++) {
    Menu *menu = &bar->menus[m];
    for (int i = 0; i < menu->count; i++) {
      mem_free_and_null(&menu->items[i].label);
      mem_free_and_null(&menu->items[i].script);
    }
    mem_free_and_null(&menu->items);
    mem_free_and_null(&menu->title);
  }
  mem_free_and_null(&bar->menus);
  mem_free_and_null(&bar->name);
  mem_free_and_null(&bar);
}

MenuBar *make_default_bar() {
  auto *bar = static_cast<MenuBar *>(mem_alloc_zero(sizeof(MenuBar)));
  if (bar == nullptr) return nullptr;
  bar->menus = static_cast<Menu *>(mem_alloc_zero(sizeof(Menu) * kMenuCount));
  bar->name = pstr_dup(msg_lookup(MSG_DEFAULT_BAR_NAME));
  bool ok = bar->menus != nullptr && bar->name != nullptr;
  for (int m = 0; ok && m < kMenuCount; m++) {
    // Raised before the menu is filled, so a failure inside it still gets its parts freed. If the
    // second menu fails, the count is already 2 and both are released.
    bar->count = static_cast<uint8_t>(m + 1);
    ok = fill_menu(&bar->menus[m], kDefaultMenus[m]);
  }
  if (!ok) {
    free_bar(bar);
    return nullptr;
  }
  bar->flags = MENU_MENUS_CHANGED;
  return bar;
}

}  // namespace

// Every call gives the same bar, which stays owned here, so callers must not free it.
MenuBar *menu_default_bar() {
  if (default_bar == nullptr) default_bar = make_default_bar();
  return default_bar;
}

int menu_bar_show_default() {
  // A bar that is already active is kept and merely refreshed; the default only fills the gap.
  if (menu_active_bar == nullptr) menu_active_bar = menu_default_bar();
  if (menu_active_bar == nullptr) return 0;
  return menu_bar_refresh(menu_active_bar);
}
