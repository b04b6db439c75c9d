#include "script/menu_states.h"

// No menu bar exists yet: there are no states to apply.
void menu_update_states(WindowRecord *) {}
