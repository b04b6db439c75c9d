// The description of a menu model: what each cascade, item and separator
// of the bar should show.
#include <cstring>

#include "foundation/chartables.h"
#include "shell/menu_bar_motif.h"
#include "shell/menu_bar_motif_impl.h"

namespace {

// Items of a menu, described with `menu_index` in their ids; a cascade
// item opens its submenu when `expand` and the submenu is found.
void describe_items(const MenuBar *model, int menu_index, int top_index, bool expand,
                    std::vector<MenuEntry> *out);

int find_menu(const MenuBar *model, const LenString *title) {
  if (title == nullptr) return -1;
  for (int m = 0; m < model->count; m++)
    if (model->menus[m].title != nullptr && pstr_compare_nocase(model->menus[m].title, title) == 0)
      return m;
  return -1;
}

MenuEntry describe_item(const MenuBar *model, int menu_index, int item_index, int top_index,
                        bool expand) {
  Menu *menu = &model->menus[menu_index];
  MenuItem *item = &menu->items[item_index];
  MenuEntry entry{};
  entry.model_item = item;
  entry.model_menu = menu;
  entry.accel_key = item->accelerator;
  menu_item_set_label(&entry, item->label);
  // A label without the item's letter: the letter still chooses it.
  if (entry.mnemonic == 0) entry.mnemonic = item->mnemonic;
  entry.kind = entry.label != nullptr ? ENTRY_ITEM : ENTRY_SEPARATOR;
  if (item->flags & MENU_ITEM_HIDDEN) entry.kind |= ENTRY_HIDDEN;
  entry.id = item_index | 0xFFFF00 | menu_index << 24;
  const int sub = expand && (item->flags & MENU_ITEM_CASCADE) ? find_menu(model, item->script) : -1;
  if (sub >= 0) {
    entry.kind |= ENTRY_CASCADE;
    entry.model_menu = &model->menus[sub];
    entry.id = sub << 24 | top_index << 16 | (item_index * 256 + 255);
    describe_items(model, sub, top_index, false, &entry.children);
  }
  return entry;
}

void describe_items(const MenuBar *model, int menu_index, int top_index, bool expand,
                    std::vector<MenuEntry> *out) {
  const Menu &menu = model->menus[menu_index];
  for (int i = 0; i < menu.count; i++)
    out->push_back(describe_item(model, menu_index, i, top_index, expand));
}

}  // namespace

void strip_mnemonic(const char *text, char *out, int *mnemonic) {
  *mnemonic = 0;
  for (; *text != '\0'; text++) {
    if (*text != '~') {
      *out++ = *text;
      continue;
    }
    if (text[1] == '\0') break;
    text++;
    if (*text != '~' && *mnemonic == 0) *mnemonic = static_cast<unsigned char>(*text);
    *out++ = *text;
  }
  *out = '\0';
}

void menu_item_set_label(MenuEntry *entry, const LenString *label) {
  if (entry->label != nullptr) XmStringFree(entry->label);
  entry->label = nullptr;
  entry->mnemonic = 0;
  entry->name.clear();
  if (label == nullptr) return;
  char text[PSTR_MAX_LEN + 2];
  if (label[0] == 0) {
    std::strcpy(text, " ");
  } else {
    pstr_to_c_buf(label, text);
    xlat_to_system(text, static_cast<long>(std::strlen(text)), 0);
  }
  char stripped[PSTR_MAX_LEN + 2];
  int mnemonic = 0;
  strip_mnemonic(text, stripped, &mnemonic);
  entry->mnemonic = static_cast<KeySym>(mnemonic);
  entry->name = stripped;
  if (stripped[0] != '\0') entry->label = XmStringCreateLocalized(stripped);
}

std::vector<MenuEntry> menu_describe(const MenuBar *model) {
  std::vector<MenuEntry> top;
  for (int m = 0; m < model->count; m++) {
    Menu *menu = &model->menus[m];
    if (menu->flags & MENU_SUBMENU) continue;
    MenuEntry cascade{};
    cascade.kind = ENTRY_CASCADE;
    cascade.model_menu = menu;
    menu_item_set_label(&cascade, menu->title);
    const int top_index = static_cast<int>(top.size());
    describe_items(model, m, top_index, true, &cascade.children);
    top.push_back(std::move(cascade));
  }
  return top;
}

void menu_entries_free(std::vector<MenuEntry> *entries) {
  for (MenuEntry &entry : *entries) {
    if (entry.label != nullptr) XmStringFree(entry.label);
    if (entry.accel_text != nullptr) XmStringFree(entry.accel_text);
    menu_entries_free(&entry.children);
  }
  entries->clear();
}
