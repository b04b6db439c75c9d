// Command 28: scripts build and change the menu bars, their menus and
// items, choose the bar shown and the bars of the document types.
#include <cmath>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/args.h"
#include "script/doctype.h"
#include "script/menu_bar.h"
#include "script/menu_bar_impl.h"
#include "script/menu_hooks.h"

namespace {

// Errors of the menu commands. Core messages: do not renumber.
enum {
  ERR_TOO_MANY_MENUS = 107,
  ERR_TOO_MANY_ITEMS = 108,
  ERR_NESTED_CASCADE = 110,
  ERR_BAR_OF_TYPE = 621,
  ERR_DEFAULT_BAR = 622,
};

// Marker bytes of an item's argument stream.
enum : uint8_t {
  // After the label come 3 and a command number, then 1 and an accelerator, then an action byte 2,
  // 4 or 5 with its scripts. The order is fixed: with 1 ahead of 3, read_item_script takes the 3
  // for an action it does not know and leaves the rest unread.
  ITEM_COMMAND_FOLLOWS = 3,
  ITEM_KEY_FOLLOWS = 1,
  ITEM_RUNS_SCRIPT = 2,
  ITEM_CASCADE = 4,
  ITEM_RUNS_FIXED = 5,
};
// Template bytes of a menu's options.
enum : uint8_t { TEMPLATE_NONE = 0, TEMPLATE_FIXED = 2 };
// Accelerators given as a text: this plus the first character's code.
constexpr uint16_t KEY_OF_TEXT = 0x400;

// The one read position shared by a command's helpers: the arg_ readers get its address and move
// it on, so arguments must be read in stream order.
struct Cursor {
  const uint8_t *at;
};

// Whether the statement holds more arguments.
bool present(const Cursor &c) { return arg_block_end != nullptr && c.at < arg_block_end; }
bool next_byte_is(const Cursor &c, uint8_t byte) { return present(c) && *c.at == byte; }
uint8_t raw_byte(Cursor *c) { return arg_raw_byte(&c->at); }

bool read_string(Cursor *c, LenString **field) { return arg_as_heap_string(&c->at, field) != 0; }

bool is_text(const ValueRecord &v) { return v.tag == VAL_HEAP_TEXT || v.tag == VAL_OWNED_TEXT; }

// For these commands read_item keeps a copy of the label as label_template, and read_item_script
// accepts alternative labels after the scripts.
bool relabelled_command(int command) {
  return command == 76 || command == 92 || command == 241 || command == 251;
}

MenuState &st() { return menu_state(); }

// The selection is kept as an index and checked here at each use, because growing or shifting the
// menus array can leave a pointer on the wrong menu. An index of -1 means no selection and yields
// null.
Menu *current_menu() {
  MenuBar *bar = st().current;
  if (bar == nullptr || st().current_menu < 0 || st().current_menu >= bar->count) return nullptr;
  return &bar->menus[st().current_menu];
}

MenuItem *current_item() {
  Menu *menu = current_menu();
  if (menu == nullptr || st().current_item < 0 || st().current_item >= menu->count) return nullptr;
  return &menu->items[st().current_item];
}

void mark(MenuBar *bar, Menu *menu, uint32_t bits) {
  bar->flags |= bits;
  if (menu != nullptr) menu->flags |= bits;
}

int apply_to_front() {
  menu_bar_for_window(menu_hooks.front_window());
  return 1;
}

// 0: a new bar, at the head of the list, made current.
int new_bar(Cursor *c) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(&c->at, name)) return 0;
  int16_t slots = 0;
  if (present(*c) && !arg_as_int16(&c->at, &slots)) return 0;
  // A count out of range is clamped, not refused, before it sizes the array and is narrowed to
  // uint8_t: -3 gives 0 slots, and the menus array stays null until add_menu grows it.
  if (slots < 0 || slots > MENU_MAX_ENTRIES) slots = slots < 0 ? 0 : MENU_MAX_ENTRIES;
  auto *bar = static_cast<MenuBar *>(mem_alloc_zero(sizeof(MenuBar)));
  if (bar == nullptr) return 0;
  bar->name = pstr_dup(name);
  if (slots > 0) bar->menus = static_cast<Menu *>(mem_alloc_zero(sizeof(Menu) * slots));
  // Null menus count as a failure only when slots were asked for. The bar is not in the list yet,
  // so freeing its parts here is enough.
  if (bar->name == nullptr || (slots > 0 && bar->menus == nullptr)) {
    mem_free_and_null(&bar->name);
    mem_free_and_null(&bar->menus);
    mem_free_and_null(&bar);
    return 0;
  }
  bar->capacity = static_cast<uint8_t>(slots);
  bar->flags = MENU_MENUS_CHANGED;
  bar->next = st().list;
  st().list = bar;
  menu_set_current_bar(bar);
  return 1;
}

const DocTypeEntry *type_using(const MenuBar *bar) {
  for (int i = 0; i < doctype_count(); i++) {
    const DocTypeEntry *entry = doctype_at(i);
    if (entry != nullptr && entry->bar == bar) return entry;
  }
  return nullptr;
}

// 1: deletes the current bar, never the last one.
int delete_bar() {
  MenuBar *bar = st().current;
  if (bar == nullptr || st().list == nullptr || st().list->next == nullptr) return 0;
  // Document types and default_bar hold plain pointers to a bar, so both are checked before the
  // bar goes. The error names the first type found that uses it.
  if (const DocTypeEntry *type = type_using(bar)) {
    report_error_named(type->type_name != nullptr ? type->type_name : type->display_name,
                       ERR_BAR_OF_TYPE);
    return 0;
  }
  if (bar == st().default_bar) {
    report_error_named(bar->name, ERR_DEFAULT_BAR);
    return 0;
  }
  menu_bar_delete(bar);
  return 1;
}

// 2 and 15: selects a bar by name; 15 also shows it.
int select_bar(Cursor *c, bool show) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(&c->at, name)) return 0;
  MenuBar *bar = menu_bar_find(name);
  menu_set_current_bar(bar);
  if (bar == nullptr) return 0;
  if (show) menu_bar_activate(bar);
  return 1;
}

int rename_bar(Cursor *c) {
  LenString name[PSTR_MAX_LEN + 2];
  MenuBar *bar = st().current;
  if (bar == nullptr || !arg_as_string(&c->at, name)) return 0;
  // The hook runs before the assignment, while bar->name still holds the old name that the widgets
  // go by.
  menu_hooks.rename_bar(bar, name);
  return pstr_assign(&bar->name, name);
}

bool reserve_menu(MenuBar *bar) {
  if (bar->count < bar->capacity) return true;
  const size_t size = sizeof(Menu);
  // Grows by one slot and may move the array, so Menu pointers taken earlier must be fetched
  // again. There is no limit here: add_menu tests MENU_MAX_ENTRIES first.
  if (!mem_resize(&bar->menus, size * bar->capacity, size * (bar->capacity + 1))) return false;
  bar->menus[bar->capacity] = Menu{};
  bar->capacity++;
  return true;
}

// The options of a new menu: kind, template byte, templates. False when
// an argument cannot be read or one too many follows.
bool read_menu_options(Cursor *c, MenuBar *bar, Menu *menu) {
  menu->kind = raw_byte(c);
  if (menu->kind != MENU_KIND_WINDOWS) menu->flags |= MENU_SUBMENU;
  uint8_t template_kind = TEMPLATE_NONE;
  if (present(*c)) template_kind = raw_byte(c);
  if (template_kind == TEMPLATE_FIXED) menu->flags |= MENU_FIXED_SEPARATORS;
  bool ok = true;
  // A non-zero template byte claims all that follows: one or two templates and nothing more. With
  // 0 the next argument is left for add_menu, which reads it as a slot count.
  if (template_kind != TEMPLATE_NONE && present(*c)) {
    ok = read_string(c, &menu->script_template);
    if (ok && present(*c)) ok = read_string(c, &menu->alt_template);
    if (ok && present(*c)) ok = false;
  }
  if (menu->kind == MENU_KIND_FONTS) menu_fill_dynamic(bar, menu);
  return ok;
}

// 4: a menu at the end of the current bar, made current.
int add_menu(Cursor *c) {
  MenuBar *bar = st().current;
  if (bar == nullptr) return 0;
  if (bar->count >= MENU_MAX_ENTRIES) {
    report_error(ERR_TOO_MANY_MENUS);
    return 0;
  }
  if (!reserve_menu(bar)) return 0;
  Menu *menu = &bar->menus[bar->count];
  // The menu is counted and selected before its arguments are read, so after a failed read it
  // stays in the bar with what was read so far.
  st().current_menu = bar->count++;
  st().current_item = -1;
  mark(bar, menu, MENU_MENUS_CHANGED);
  if (!read_string(c, &menu->title)) return 0;
  if (present(*c) && !read_menu_options(c, bar, menu)) return 0;
  int16_t slots = 0;
  if (present(*c) && !arg_as_int16(&c->at, &slots)) return 0;
  if (slots > MENU_MAX_ENTRIES) slots = MENU_MAX_ENTRIES;
  // A font menu may already own items from menu_fill_dynamic. Allocating again would lose that
  // array, so the slot count then goes unused.
  if (slots > 0 && menu->capacity == 0) {
    menu->items = static_cast<MenuItem *>(mem_alloc_zero(sizeof(MenuItem) * slots));
    if (menu->items == nullptr) return 0;
    menu->capacity = static_cast<uint8_t>(slots);
  }
  return 1;
}

// 5: deletes the current menu.
int delete_menu() {
  MenuBar *bar = st().current;
  Menu *menu = current_menu();
  if (menu == nullptr) return 0;
  menu_clear(menu);
  // Later menus are copied down over the cleared one: deleting menu 1 of 0 to 3 moves 2 and 3 to 1
  // and 2.
  for (int m = st().current_menu; m + 1 < bar->count; m++) bar->menus[m] = bar->menus[m + 1];
  bar->count--;
  // After a shift the last slot still holds the same pointers as the one before it; blanking it
  // leaves each items array with one owner.
  bar->menus[bar->count] = Menu{};
  bar->flags |= MENU_MENUS_CHANGED;
  st().current_menu = st().current_item = -1;
  return 1;
}

int select_menu(Cursor *c) {
  LenString title[PSTR_MAX_LEN + 2];
  MenuBar *bar = st().current;
  // The selection is dropped before the title is read, so a failed call leaves no menu selected,
  // and a following add_item takes the bar's last menu. Of menus with equal titles the first is
  // chosen.
  st().current_menu = st().current_item = -1;
  if (bar == nullptr || !arg_as_string(&c->at, title)) return 0;
  for (int m = 0; m < bar->count; m++) {
    if (label_compare(bar->menus[m].title, title) != 0) continue;
    st().current_menu = m;
    return 1;
  }
  return 0;
}

int retitle_menu(Cursor *c) {
  Menu *menu = current_menu();
  if (menu == nullptr || !read_string(c, &menu->title)) return 0;
  mark(st().current, menu, MENU_MENUS_CHANGED);
  return 1;
}

// Generated window entries come back at the next state computation:
// an item added after them takes their place.
void remove_window_entries(MenuBar *bar, Menu *menu) {
  // Counts back over the window entries at the end. With 2 fixed items, a separator and 2 windows,
  // first goes from 5 to 3, then to 2 for the separator, and three items are removed.
  int first = menu->count;
  while (first > 0 && menu->items[first - 1].command == MENU_CMD_WINDOW) first--;
  if (first == menu->count) return;
  if (first > 0) first--;  // the separator the window list put before them
  while (menu->count > first) menu_remove_item(menu, menu->count - 1);
  mark(bar, menu, MENU_ITEMS_CHANGED);
}

// The accelerator: a number as given, a text by its first character.
bool read_accelerator(Cursor *c, MenuItem *item) {
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2];
  text[0] = 0;
  if (!arg_as_value(&c->at, &value, text)) return false;
  bool ok = true;
  // An empty text gives 0, while "A" gives 0x400 + 0x41 = 0x441.
  if (is_text(value))
    item->accelerator = text[0] > 0 ? static_cast<uint16_t>(KEY_OF_TEXT + text[1]) : 0;
  else if (value.tag == VAL_NUMBER)
    item->accelerator = static_cast<uint16_t>(std::lround(value.number));
  else
    ok = false;
  val_clear(&value);
  return ok;
}

bool read_item_script(Cursor *c, Menu *menu, MenuItem *item) {
  const uint8_t action = raw_byte(c);
  if (action != ITEM_RUNS_SCRIPT && action != ITEM_CASCADE && action != ITEM_RUNS_FIXED)
    return true;
  // A menu flagged MENU_SUBMENU cannot hold a cascade item. This is tested before the script is
  // read, so the refused item is left without one.
  if (action == ITEM_CASCADE && (menu->flags & MENU_SUBMENU)) {
    report_error(ERR_NESTED_CASCADE);
    return false;
  }
  if (!present(*c) || !read_string(c, &item->script)) return false;
  if (present(*c) && !read_string(c, &item->alt_script)) return false;
  // An empty alternative counts as none: with a null alt_script, a choice in the alternate state
  // falls back to the item's script.
  if (item->alt_script != nullptr && item->alt_script[0] == 0) mem_free_and_null(&item->alt_script);
  if (action == ITEM_CASCADE) item->flags |= MENU_ITEM_CASCADE;
  if (action == ITEM_RUNS_FIXED) item->flags |= MENU_FIXED_SEPARATORS;
  if (!relabelled_command(item->command) || !present(*c)) return true;
  int count = 0;
  if (!arg_collect_strings(&c->at, &item->alt_labels, &count)) return false;
  item->alt_label_count = static_cast<uint16_t>(count);
  return true;
}

// The label and what follows it of a script item (8 and 20).
bool read_item(Cursor *c, Menu *menu, MenuItem *item) {
  item->command = MENU_CMD_PLAIN;
  if (!read_string(c, &item->label)) return false;
  item->mnemonic = static_cast<uint8_t>(label_mnemonic(item->label));
  if (next_byte_is(*c, ITEM_COMMAND_FOLLOWS)) {
    raw_byte(c);
    int16_t command = 0;
    if (!arg_as_int16(&c->at, &command)) return false;
    // A number outside 0 to MENU_MAX_COMMAND does not fail the call; the item becomes a plain one.
    item->command = command >= 0 && command <= MENU_MAX_COMMAND ? command : int16_t{MENU_CMD_PLAIN};
  }
  if (relabelled_command(item->command)) item->label_template = pstr_dup(item->label);
  // Until the state computation runs, a state number shows its own state
  // and any other command is enabled.
  if (item->command > 3 || (item->command & 1)) item->flags |= MENU_ITEM_ENABLED;
  // 3 gives enabled and checked, 2 checked only, 1 enabled only, 0 neither. 6 is past the state
  // numbers, so it is enabled and its bit 2 is not looked at.
  if (item->command <= 3 && (item->command & 2)) item->flags |= MENU_ITEM_CHECKED;
  if (next_byte_is(*c, ITEM_KEY_FOLLOWS)) {
    raw_byte(c);
    if (!read_accelerator(c, item)) return false;
  }
  return !present(*c) || read_item_script(c, menu, item);
}

// 8, 9 and 20: an item at the end of the current menu, made current.
int add_item(Cursor *c, int sub) {
  MenuBar *bar = st().current;
  if (bar == nullptr || bar->count == 0) return 0;
  if (current_menu() == nullptr) st().current_menu = bar->count - 1;
  Menu *menu = current_menu();
  // Done before the limit test, so generated window entries do not count against the new item.
  remove_window_entries(bar, menu);
  if (menu->count >= MENU_MAX_ENTRIES) {
    report_error(ERR_TOO_MANY_ITEMS);
    return 0;
  }
  if (!menu_reserve_item(menu)) return 0;
  MenuItem *item = &menu->items[menu->count];
  st().current_item = menu->count++;
  mark(bar, menu, MENU_ITEMS_CHANGED);
  if (sub == 9) return 1;
  if (sub == 20) item->flags |= MENU_ITEM_HIDDEN;
  return read_item(c, menu, item) ? 1 : 0;
}

int delete_item() {
  Menu *menu = current_menu();
  if (current_item() == nullptr) return 0;
  menu_remove_item(menu, st().current_item);
  mark(st().current, menu, MENU_ITEMS_CHANGED);
  // The old index now names the following item or lies past the end, so the selection is dropped
  // and a script has to select or add an item before changing another.
  st().current_item = -1;
  return 1;
}

int select_item(Cursor *c) {
  LenString label[PSTR_MAX_LEN + 2];
  Menu *menu = current_menu();
  st().current_item = -1;
  if (menu == nullptr || !arg_as_string(&c->at, label)) return 0;
  for (int i = 0; i < menu->count; i++) {
    if (menu->items[i].label == nullptr || label_compare(menu->items[i].label, label) != 0)
      continue;
    st().current_item = i;
    return 1;
  }
  return 0;
}

int relabel_item(Cursor *c) {
  MenuItem *item = current_item();
  if (item == nullptr || !read_string(c, &item->label)) return 0;
  item->mnemonic = static_cast<uint8_t>(label_mnemonic(item->label));
  item->flags |= MENU_LABEL_CHANGED;
  mark(st().current, current_menu(), MENU_LABEL_CHANGED);
  return 1;
}

// 13 and 14: the state bits of an item whose command carries its state.
int set_state_bit(Cursor *c, int bit) {
  MenuItem *item = current_item();
  // On command 1, setting bit 2 gives 3, and clearing bit 1 of that gives 2. Above 3 the number is
  // a command of its own, which a changed bit would turn into another.
  if (item == nullptr || item->command < 0 || item->command > 3) return 0;
  const uint8_t on = raw_byte(c);
  item->command = static_cast<int16_t>(on ? (item->command | bit) : (item->command & ~bit));
  return 1;
}

int restyle_item(Cursor *c) {
  MenuItem *item = current_item();
  if (item == nullptr || (item->flags & MENU_ITEM_HIDDEN)) return 0;
  uint16_t set = 0, keep = 0xFFFF;
  if (!arg_as_style_letters(&c->at, &set, &keep)) return 0;
  // The style letters act on the low 16 bits of flags: keep masks out the bits to be replaced and
  // set adds the new ones. With keep 0xFFFF and set 0 the styles stay as they were.
  const uint32_t low = ((item->flags & 0xFFFF) & keep) | set | MENU_STYLE_CHANGED;
  item->flags = (item->flags & 0xFFFF0000u) | low;
  mark(st().current, current_menu(), MENU_STYLE_CHANGED);
  return 1;
}

int follow_front(Cursor *c) {
  st().follow_type = raw_byte(c);
  return apply_to_front();
}

// A type named by number or by one of its names.
DocTypeEntry *find_type(ArgIterator *it) {
  ValueRecord value{};
  LenString name[PSTR_MAX_LEN + 2];
  name[0] = 0;
  if (!arg_iter_value(it, &value, name)) return nullptr;
  const bool by_number = value.tag == VAL_NUMBER;
  const int id = by_number ? static_cast<int>(value.number) : 0;
  // The number is taken out before val_clear, and a text is looked up from the local name buffer,
  // so both outlast the clearing.
  val_clear(&value);
  if (by_number) return doctype_entry(id);
  for (int i = 0; i < doctype_count(); i++) {
    DocTypeEntry *entry = doctype_at(i);
    if (entry == nullptr) continue;
    if ((entry->type_name != nullptr && pstr_compare_nocase(entry->type_name, name) == 0) ||
        (entry->display_name != nullptr && pstr_compare_nocase(entry->display_name, name) == 0))
      return entry;
  }
  return nullptr;
}

// 18: the current bar becomes the bar of the listed types.
int give_to_types(Cursor *c) {
  MenuBar *bar = st().current;
  if (bar == nullptr) return 0;
  ArgIterator it{};
  arg_iter_begin(&c->at, &it, 0);
  bool all_found = true;
  // An unknown type does not stop the loop: the types that were found keep the new bar, and the
  // result is 0 to report the miss.
  while (arg_iter_next(&it)) {
    DocTypeEntry *entry = find_type(&it);
    if (entry != nullptr)
      entry->bar = bar;
    else
      all_found = false;
  }
  arg_iter_end(&it);
  apply_to_front();
  return all_found ? 1 : 0;
}

int make_default() {
  MenuBar *bar = st().current != nullptr ? st().current : menu_active_bar;
  if (bar == nullptr) return 0;
  st().default_bar = bar;
  return apply_to_front();
}

int run_sub_command(int sub, Cursor *c) {
  switch (sub) {
    case 0:
      return new_bar(c);
    case 1:
      return delete_bar();
    case 2:
      return select_bar(c, false);
    case 3:
      return rename_bar(c);
    case 4:
      return add_menu(c);
    case 5:
      return delete_menu();
    case 6:
      return select_menu(c);
    case 7:
      return retitle_menu(c);
    case 8:
    case 9:
    case 20:
      return add_item(c, sub);
    case 10:
      return delete_item();
    case 11:
      return select_item(c);
    case 12:
      return relabel_item(c);
    case 13:
      return set_state_bit(c, 1);
    case 14:
      return set_state_bit(c, 2);
    case 15:
      return select_bar(c, true);
    case 16:
      return restyle_item(c);
    case 17:
      return follow_front(c);
    case 18:
      return give_to_types(c);
    case 19:
      return make_default();
    default:
      return 0;
  }
}

}  // namespace

// The first byte picks the sub-command and the rest is its arguments. A result of 0 stands for
// failure, also for an unknown sub-command.
int menu_command(const uint8_t *bytes) {
  Cursor c{bytes};
  const uint8_t sub = raw_byte(&c);
  // Most sub-commands work on the current bar. When none is selected the active bar takes that
  // place, so a script can alter it without selecting it first.
  if (st().current == nullptr && menu_active_bar != nullptr) menu_set_current_bar(menu_active_bar);
  return run_sub_command(sub, &c);
}
