// Generated menus: the printer's fonts, the window list, the names of the
// current document and the application's scripts replace the generated
// part of their menu each time they are filled.
#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/args.h"
#include "script/menu_bar.h"
#include "script/menu_bar_impl.h"
#include "script/menu_hooks.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "sheet/names.h"

namespace {

// The application's scripts listed: at most this many.
constexpr int MAX_SCRIPTS = 19;
// A script is listed when loaded with this option and without the other.
constexpr uint32_t LISTED_SCRIPT = SCRIPT_LOAD_EDITOR;
constexpr uint32_t UNLISTED_SCRIPT = SCRIPT_LOAD_DEBUG_SOURCE;

// Labels being collected: owned copies.
struct Labels {
  LenString *items[MENU_MAX_ENTRIES];
  int count;
};

void labels_free(Labels *labels) {
  for (int i = 0; i < labels->count; i++) mem_free_and_null(&labels->items[i]);
  labels->count = 0;
}

// Adds a copy (null: a separator); false when full or out of memory.
bool labels_add(Labels *labels, const LenString *text) {
  if (labels->count >= MENU_MAX_ENTRIES) return false;
  LenString *copy = nullptr;
  if (text != nullptr && (copy = pstr_dup(text)) == nullptr) return false;
  labels->items[labels->count++] = copy;
  return true;
}

// Makes `item` show `label` (null: a separator) for `command`.
uint32_t set_generated(MenuItem *item, const LenString *label, int16_t command) {
  if (label == nullptr) {
    const bool was_separator = item->label == nullptr && item->command == 0;
    menu_item_clear(item);
    return was_separator ? 0u : uint32_t{MENU_LABEL_CHANGED};
  }
  uint32_t changed = 0;
  if (item->label == nullptr || pstr_compare(item->label, label) != 0) {
    if (!pstr_assign(&item->label, label)) return 0;
    changed = MENU_LABEL_CHANGED;
  }
  item->command = command;
  item->flags |= MENU_ITEM_ENABLED | changed;
  return changed;
}

uint32_t set_checked(MenuItem *item, bool checked) {
  if (((item->flags & MENU_ITEM_CHECKED) != 0) == checked) return 0;
  item->flags ^= MENU_ITEM_CHECKED;
  item->flags |= MENU_CHECK_CHANGED;
  return MENU_CHECK_CHANGED;
}

void fill_fonts(MenuBar *bar, Menu *menu) {
  char **names = nullptr;
  int count = 0;
  Labels labels{};
  if (menu_hooks.printer_fonts(&names, &count)) {
    LenString text[PSTR_MAX_LEN + 2];
    for (int i = 0; i < count; i++)
      if (!labels_add(&labels, c_to_pstr_buf(names[i], text))) break;
  }
  menu_set_dynamic_items(bar, menu, 0, labels.items, labels.count, MENU_CMD_PLAIN, -1);
  labels_free(&labels);
}

// The fixed items of a window menu: those before its first window
// entry, less the separator the list put before it.
int fixed_items(const Menu *menu) {
  for (int i = 0; i < menu->count; i++) {
    if (menu->items[i].command != MENU_CMD_WINDOW) continue;
    return i > 0 && menu->items[i - 1].label == nullptr ? i - 1 : i;
  }
  return menu->count;
}

void fill_windows(MenuBar *bar, Menu *menu) {
  MenuWindowList windows{nullptr, 0, -1};
  if (!menu_hooks.list_windows(&windows)) return;
  const int position = fixed_items(menu);
  Labels labels{};
  const bool separate = position > 0 && windows.count > 0;
  if (separate) labels_add(&labels, nullptr);
  int checked = -1;
  LenString text[PSTR_MAX_LEN + 2];
  for (int i = 0; i < windows.count && position + labels.count < MENU_MAX_ENTRIES; i++) {
    label_double_tildes(windows.labels[i], text);
    if (i == windows.front) checked = labels.count;
    if (!labels_add(&labels, text)) break;
  }
  menu_window_list_free(&windows);
  menu_set_dynamic_items(bar, menu, position, labels.items, labels.count, MENU_CMD_WINDOW, checked);
  if (labels.count > 0) {
    bar->flags |= MENU_ITEMS_CHANGED;
    menu->flags |= MENU_ITEMS_CHANGED;
  }
  labels_free(&labels);
}

void fill_names(MenuBar *bar, Menu *menu) {
  int count = 0;
  LenString **names = name_list(-1, &count);
  if (count > MENU_MAX_ENTRIES) count = MENU_MAX_ENTRIES;
  menu_set_dynamic_items(bar, menu, 0, names, count < 0 ? 0 : count, MENU_CMD_NAME, -1);
  free_pointer_array(reinterpret_cast<void ***>(&names), count < 0 ? 0 : count);
}

bool kept_loaded(const ScriptObject *script) {
  return (script->flags & LISTED_SCRIPT) != 0 && (script->flags & UNLISTED_SCRIPT) == 0 &&
         script->file.base_name != nullptr;
}

// The scripts kept loaded, under their file names, and those open in
// editors, under their names: what a user can run.
void fill_scripts(MenuBar *bar, Menu *menu) {
  Labels labels{};
  for (ScriptObject *s = script_list; s != nullptr && labels.count < MAX_SCRIPTS; s = s->next) {
    const LenString *label = kept_loaded(s)            ? s->file.base_name
                             : menu_hooks.in_editor(s) ? script_name(s)
                                                       : nullptr;
    if (label != nullptr && label[0] != 0 && !labels_add(&labels, label)) break;
  }
  const int16_t command = labels.count < 2 ? MENU_CMD_ONE_SCRIPT : MENU_CMD_PLAIN;
  if (labels.count >= 2) labels_add(&labels, msg_lookup(MSG_MORE_SCRIPTS));
  menu_set_dynamic_items(bar, menu, 0, labels.items, labels.count, command, -1);
  labels_free(&labels);
}

}  // namespace

void menu_set_dynamic_items(MenuBar *bar, Menu *menu, int position, LenString *const *labels,
                            int count, int16_t command, int checked) {
  uint32_t changed = 0;
  while (menu->count > position + count) menu_remove_item(menu, menu->count - 1);
  const int old_count = menu->count;
  int end = position;
  for (int i = 0; i < count; i++, end++) {
    if (end == menu->count) {
      if (!menu_reserve_item(menu)) break;  // the list ends here
      menu->count++;
    }
    changed |= set_generated(&menu->items[end], labels[i], command);
  }
  // Only generated items: the fixed ones keep the states computed for them.
  for (int i = position; i < menu->count; i++)
    changed |= set_checked(&menu->items[i], checked >= 0 && i == position + checked);
  if (menu->count != old_count) changed |= MENU_ITEMS_CHANGED;
  menu->flags |= changed;
  bar->flags |= changed;
}

void menu_fill_dynamic(MenuBar *bar, Menu *menu) {
  switch (menu->kind) {
    case MENU_KIND_FONTS:
      fill_fonts(bar, menu);
      break;
    case MENU_KIND_WINDOWS:
      fill_windows(bar, menu);
      break;
    case MENU_KIND_NAMES:
      fill_names(bar, menu);
      break;
    case MENU_KIND_SCRIPTS:
      fill_scripts(bar, menu);
      break;
    default:
      break;
  }
}
