// The enabled and checked states of the menu commands.
#ifndef VORLA_SCRIPT_MENU_STATES_H
#define VORLA_SCRIPT_MENU_STATES_H

struct WindowRecord;

// Recomputes and applies the menu commands' states for the front window
// (null: no window).
void menu_update_states(WindowRecord *front);

#endif
