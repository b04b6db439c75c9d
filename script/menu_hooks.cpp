/*
 * Holds the table of callbacks through which the menu code reaches the windows, filled at first
 * with entries that show nothing and report no window, editor or font. Callers can therefore call
 * through menu_hooks without testing its entries for null. It also frees window lists.
 */
#include "script/menu_hooks.h"

#include "foundation/memory.h"

namespace {

int show_nothing(MenuBar *) { return 0; }
void keep_widgets(const MenuBar *) {}
void keep_name(const MenuBar *, const LenString *) {}
void keep_sensitivity(bool) {}
WindowRecord *no_window() { return nullptr; }
int not_help(const WindowRecord *) { return 0; }
void no_topic(WindowRecord *, const LenString *) {}
void no_repaint() {}
int no_windows(MenuWindowList *out) {
  *out = {nullptr, 0, -1};
  // An empty list is a success: on 0 fill_windows would return early and keep the old entries.
  return 1;
}
bool not_edited(const ScriptObject *) { return false; }
int no_fonts(char ***names, int *count) {
  *names = nullptr;
  *count = 0;
  return 0;
}

}  // namespace

constexpr MenuHooks menu_quiet_hooks = {
    .show_bar = show_nothing,
    .drop_bar = keep_widgets,
    .rename_bar = keep_name,
    .set_bar_sensitive = keep_sensitivity,
    .front_window = no_window,
    .choice_window = no_window,
    .is_help_window = not_help,
    .show_help_topic = no_topic,
    .update_sheet_windows = no_repaint,
    .list_windows = no_windows,
    .printer_fonts = no_fonts,
    .in_editor = not_edited,
};

MenuHooks menu_hooks = menu_quiet_hooks;

void menu_window_list_free(MenuWindowList *list) {
  for (int i = 0; i < list->count; i++) mem_free_and_null(&list->labels[i]);
  mem_free_and_null(&list->labels);
  list->count = 0;
  list->front = -1;
}
