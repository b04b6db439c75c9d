#include "sheetwin/command_hooks.h"

int16_t sheetwin_selection_changed;
int32_t sheetwin_pointing;
