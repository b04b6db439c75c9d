/*
 * Owns the list of menu bars, newest first, and decides which one is shown. For a window the
 * choice goes from its document type's bar to the default bar and then to the oldest one. Showing
 * goes through menu_bar_activate, which records the bar and calls the menu hook. A bar is freed
 * only after the hook has dropped it and it has left the list, and the pointers here that name it
 * are cleared.
 */
#include "script/menu_bar.h"

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/doctype.h"
#include "script/menu_bar_impl.h"
#include "script/menu_hooks.h"

MenuBar *menu_active_bar;

namespace {

MenuState state = {nullptr, nullptr, nullptr, -1, -1, 0};

void free_bar(MenuBar *bar) {
  for (int m = 0; m < bar->count; m++) menu_clear(&bar->menus[m]);
  mem_free_and_null(&bar->menus);
  mem_free_and_null(&bar->name);
  mem_free_and_null(&bar);
}

MenuBar *oldest_bar() {
  MenuBar *bar = state.list;
  while (bar != nullptr && bar->next != nullptr) bar = bar->next;
  return bar;
}

// The bar a document type names: its own, else (for a script-defined
// type) its parent's.
MenuBar *bar_of_type(int type) {
  const DocTypeEntry *entry = doctype_entry(type);
  if (entry == nullptr) return nullptr;
  // A script-defined type without a bar looks one step up, at its parent, while a built-in type
  // stops here. Type -1 with parent 7 thus takes the bar of type 7 when it has none of its own.
  if (entry->bar != nullptr || entry->id >= 0) return entry->bar;
  const DocTypeEntry *parent = doctype_entry(entry->parent);
  return parent != nullptr ? parent->bar : nullptr;
}

// Bars follow the front window only while the switch is on.
bool bars_follow() { return state.follow_type != 0; }

int show_if_other(MenuBar *bar) {
  if (bar == nullptr || bar == menu_active_bar) return 0;
  return menu_bar_activate(bar);
}

}  // namespace

MenuState &menu_state() { return state; }

void menu_set_current_bar(MenuBar *bar) {
  state.current = bar;
  // Both are indexes into the previous bar's menus and mean nothing in the new one.
  state.current_menu = -1;
  state.current_item = -1;
}

MenuBar *menu_bar_find(const LenString *name) {
  for (MenuBar *bar = state.list; bar != nullptr; bar = bar->next)
    if (bar->name != nullptr && label_compare(bar->name, name) == 0) return bar;
  return nullptr;
}

int menu_bar_activate(MenuBar *bar) {
  menu_active_bar = bar;
  return menu_hooks.show_bar(bar);
}

void menu_item_clear(MenuItem *item) {
  mem_free_and_null(&item->label);
  mem_free_and_null(&item->script);
  mem_free_and_null(&item->alt_script);
  mem_free_and_null(&item->label_template);
  for (int i = 0; i < item->alt_label_count; i++) mem_free_and_null(&item->alt_labels[i]);
  mem_free_and_null(&item->alt_labels);
  *item = MenuItem{};
}

void menu_clear(Menu *menu) {
  for (int i = 0; i < menu->count; i++) menu_item_clear(&menu->items[i]);
  mem_free_and_null(&menu->items);
  mem_free_and_null(&menu->title);
  mem_free_and_null(&menu->script_template);
  mem_free_and_null(&menu->alt_template);
  *menu = Menu{};
}

bool menu_reserve_item(Menu *menu) {
  if (menu->count < menu->capacity) return true;
  const size_t size = sizeof(MenuItem);
  if (!mem_resize(&menu->items, size * menu->capacity, size * (menu->capacity + 1))) return false;
  // The new slot is zeroed but `count` is left for the caller to raise. Growing may move the
  // array, so MenuItem pointers taken earlier must be fetched again.
  menu->items[menu->capacity] = MenuItem{};
  menu->capacity++;
  return true;
}

void menu_remove_item(Menu *menu, int index) {
  menu_item_clear(&menu->items[index]);
  for (int i = index; i + 1 < menu->count; i++) menu->items[i] = menu->items[i + 1];
  menu->count--;
  // After a shift the last slot still holds the same pointers as the slot before it, which now
  // owns the texts. It is therefore zeroed and not passed to menu_item_clear, which would free
  // them.
  menu->items[menu->count] = MenuItem{};
}

MenuBar *menu_bar_list() { return state.list; }

int menu_bar_for_window(WindowRecord *window) {
  if (!bars_follow() || window == nullptr || menu_hooks.is_help_window(window)) return 0;
  MenuBar *bar = bar_of_type(doctype_of_window(window, nullptr));
  if (bar == nullptr) bar = state.default_bar;
  if (bar == nullptr) bar = oldest_bar();
  return show_if_other(bar);
}

int menu_bar_show_default() {
  if (!bars_follow()) return 0;
  return show_if_other(state.default_bar != nullptr ? state.default_bar : oldest_bar());
}

MenuBar *menu_bar_unlink(MenuBar *bar) {
  MenuBar **link = &state.list;
  while (*link != nullptr && *link != bar) link = &(*link)->next;
  if (*link != nullptr) *link = bar->next;
  bar->next = nullptr;
  return bar;
}

void menu_bar_delete(MenuBar *bar) {
  menu_hooks.drop_bar(bar);
  menu_bar_unlink(bar);
  if (state.current == bar) menu_set_current_bar(nullptr);
  if (state.default_bar == bar) state.default_bar = nullptr;
  // Noted before menu_active_bar is cleared, since the choice of a next bar comes only after the
  // old one is freed and off the list.
  const bool was_active = menu_active_bar == bar;
  if (was_active) menu_active_bar = nullptr;
  free_bar(bar);
  if (was_active && state.list != nullptr) menu_bar_activate(state.list);
}

void menu_bars_free_all() {
  while (state.list != nullptr) {
    MenuBar *bar = state.list;
    menu_hooks.drop_bar(bar);
    // The link is read first because free_bar frees the bar that holds it.
    state.list = bar->next;
    free_bar(bar);
  }
  state = {nullptr, nullptr, nullptr, -1, -1, 0};
  menu_active_bar = nullptr;
}
