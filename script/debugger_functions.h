// The debugger's rows of the function table: its stops, frames, details
// and state, and the run-time check switches as letters.
#ifndef VORLA_SCRIPT_DEBUGGER_FUNCTIONS_H
#define VORLA_SCRIPT_DEBUGGER_FUNCTIONS_H

#include "formula/function_table.h"

extern const FunctionList debugger_function_list;

#endif
