// Applying the computed states to the bar: generated menus are filled
// again, special items relabelled, then every item enabled, disabled,
// checked or unchecked by its command's state. Only what differs is
// written, and the windows are asked to show the bar only when an item
// changed.
#include "script/menu_bar.h"
#include "script/menu_states.h"

namespace {

enum : uint32_t {
  CHANGE_STYLE = 0x0080,
  CHANGE_ENABLED = 0x0100,
  CHANGE_CHECKED = 0x0400,
  CHANGES_SHOWN = 0x0100 | MENU_LABEL_CHANGED | 0x0400 | MENU_ITEMS_CHANGED,
};
constexpr int kHelpKind = 4;

uint32_t set_flag(MenuItem *item, uint32_t flag, bool on, uint32_t change) {
  const bool was = (item->flags & flag) != 0;
  if (was == on) return 0;
  item->flags ^= flag;
  return change;
}

uint32_t apply_state(MenuItem *item, uint8_t state) {
  return set_flag(item, MENU_ITEM_ENABLED, (state & MSTATE_ON) != 0, CHANGE_ENABLED) |
         set_flag(item, MENU_ITEM_CHECKED, (state & MSTATE_CHECKED) != 0, CHANGE_CHECKED);
}

// Font menus: each font enabled with a text style, checked when it is the
// selection's font.
uint32_t font_item(const MenuStates *states, MenuItem *item) {
  const MenuFront &front = states->front;
  if (!front.has_text_style) return set_flag(item, MENU_ITEM_ENABLED, false, CHANGE_ENABLED);
  const LenString *font = front.text_style.font;
  const bool chosen = font != nullptr && pstr_compare_nocase(item->label, font) == 0;
  return set_flag(item, MENU_ITEM_ENABLED, true, CHANGE_ENABLED) |
         set_flag(item, MENU_ITEM_CHECKED, chosen, CHANGE_CHECKED);
}

uint32_t apply_item(MenuStates *states, const Menu *menu, MenuItem *item) {
  uint32_t change = 0;
  if (menu->kind == MENU_KIND_PLAIN || menu->kind == MENU_KIND_WINDOWS)
    change |= menu_states_special_item(states, item);
  if (menu->kind == MENU_KIND_FONTS) change |= font_item(states, item);
  if (states->front.window != nullptr && states->front.kind == kHelpKind)
    return change | set_flag(item, MENU_ITEM_ENABLED, true, CHANGE_ENABLED);
  if (menu->kind != MENU_KIND_FONTS && item->command >= 0 && item->command < MENU_STATE_COUNT)
    change |= apply_state(item, states->state[item->command]);
  return change;
}

}  // namespace

uint32_t menu_item_relabel(MenuItem *item, const LenString *text) {
  // The item keeps its mnemonic, marked where its letter stands.
  LenString marked[PSTR_MAX_LEN + 2];
  if (item->mnemonic != 0 && label_mnemonic(text) == 0) {
    label_mark_mnemonic(text, item->mnemonic, marked);
    text = marked;
  }
  if (item->label != nullptr && pstr_compare(item->label, text) == 0) return 0;
  if (!pstr_assign(&item->label, text)) return 0;
  return MENU_LABEL_CHANGED;
}

void menu_states_apply(MenuStates *states, MenuBar *bar) {
  for (int m = 0; m < bar->count; m++) {
    Menu *menu = &bar->menus[m];
    if (menu->kind >= MENU_KIND_WINDOWS && menu->kind <= MENU_KIND_SCRIPTS) {
      menu_fill_dynamic(bar, menu);
      if (menu->kind == MENU_KIND_SCRIPTS && menu->count > 0) states->state[194] = MSTATE_ON;
    }
    for (int i = 0; i < menu->count; i++) {
      MenuItem *item = &menu->items[i];
      if (item->label == nullptr) continue;  // a separator
      const uint32_t change = apply_item(states, menu, item);
      item->flags |= change;
      menu->flags |= change;
      bar->flags |= change;
    }
  }
  if (bar->flags & CHANGES_SHOWN) menu_state_hooks.apply_changes(bar);
}
