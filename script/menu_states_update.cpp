// The entry point that runs at every idle tick, before a menu opens and
// before an accelerator is matched: computes the states for the front
// window and applies them to the active bar.
#include "script/menu_bar.h"
#include "script/menu_states.h"
#include "sheet/current_cell.h"

void menu_update_states() {
  MenuBar *bar = menu_active_bar;
  if (bar == nullptr) return;
  CurrentCellGuard guard;
  MenuStates states;
  menu_state_hooks.front(&states.front);
  if (states.front.window != nullptr && states.front.entry_pending) {
    menu_state_hooks.complete_entry(states.front.window);
    menu_state_hooks.front(&states.front);
  }
  menu_states_compute(&states);
  menu_states_apply(&states, bar);
}
