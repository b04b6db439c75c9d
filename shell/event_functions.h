// The rows of the function table for the event being handled, the
// pointer, the window's extent, the entry line and the cursor kind.
#ifndef VORLA_SHELL_EVENT_FUNCTIONS_H
#define VORLA_SHELL_EVENT_FUNCTIONS_H

#include "formula/function_table.h"

extern const FunctionList event_function_list;

#endif
