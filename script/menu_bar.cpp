#include "script/menu_bar.h"

#include "script/run_script.h"

MenuBar *menu_active_bar;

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
