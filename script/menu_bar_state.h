// Whether the menu bar takes choices: it is made insensitive around modal
// interactions (dialogs, the print preview, native boxes, the debugger)
// and sensitive again after them. The bar itself is the shell's, set
// through menu_hooks.set_bar_sensitive; without a display only the state
// is kept.
#ifndef VORLA_SCRIPT_MENU_BAR_STATE_H
#define VORLA_SCRIPT_MENU_BAR_STATE_H

#include <cstdint>

// The bar's sensitivity; not counted, the last call wins.
void menu_bar_enable();
void menu_bar_disable();
// Non-zero while the menu bar is insensitive.
extern int16_t menu_bar_disabled;

#endif
