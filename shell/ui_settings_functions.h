// The rows of the function table for the interface's settings: message
// boxes, notices and alerts, the modal state, the title, screen redraw.
#ifndef VORLA_SHELL_UI_SETTINGS_FUNCTIONS_H
#define VORLA_SHELL_UI_SETTINGS_FUNCTIONS_H

#include "formula/function_table.h"

extern const FunctionList ui_settings_function_list;

#endif
