/*
 * Defines the shared selection-changed flag, zero until a handler sets it.
 */
#include "sheetwin/command_hooks.h"

int16_t sheetwin_selection_changed;
