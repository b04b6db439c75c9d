#include "script/menu_bar.h"

#include "script/run_script.h"

MenuBar *menu_active_bar;

// Only the items whose command number carries its state are known until
// the menu commands' state rules exist: the others keep their flags, and
// the front window changes nothing yet.
void menu_update_states(WindowRecord *) {
  if (menu_active_bar == nullptr) return;
  for (int m = 0; m < menu_active_bar->count; m++) {
    Menu *menu = &menu_active_bar->menus[m];
    for (int i = 0; i < menu->count; i++) {
      MenuItem *item = &menu->items[i];
      if (item->command < 0 || item->command > 3) continue;
      item->flags &= ~(MENU_ITEM_ENABLED | MENU_ITEM_CHECKED);
      if (item->command & 1) item->flags |= MENU_ITEM_ENABLED;
      if (item->command & 2) item->flags |= MENU_ITEM_CHECKED;
    }
  }
}

void menu_item_run(Menu *, MenuItem *item) {
  char text[256];
  pstr_to_c_buf(item->script, text);
  run_script_text(text);
}

// Least forms until the script-defined menus are built.
void menu_fill_dynamic(MenuBar *, Menu *) {}

int menu_bar_for_window(WindowRecord *) { return 0; }

bool label_fill_template(const LenString *template_text, const LenString *, LenString *out) {
  pstr_copy_n(out, template_text, 256);
  return true;
}
