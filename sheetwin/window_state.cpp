/*
 * Reports a value-initialized state to every caller, whatever windows are open.
 */
#include "sheetwin/window_state.h"

void front_window_state(FrontWindowState *out) { *out = FrontWindowState{}; }
