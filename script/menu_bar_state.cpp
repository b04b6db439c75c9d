/*
 * Records whether the menu bar is insensitive, then passes that on through menu_hooks.
 */
#include "script/menu_bar_state.h"

#include "script/menu_hooks.h"

int16_t menu_bar_disabled;

void menu_bar_enable() {
  menu_bar_disabled = 0;
  menu_hooks.set_bar_sensitive(true);
}

void menu_bar_disable() {
  menu_bar_disabled = 1;
  menu_hooks.set_bar_sensitive(false);
}
