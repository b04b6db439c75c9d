// The rows of the function table for named pictures and the name
// registry.
#ifndef VORLA_SHELL_NAMED_ENTRY_FUNCTIONS_H
#define VORLA_SHELL_NAMED_ENTRY_FUNCTIONS_H

#include "formula/function_table.h"

extern const FunctionList named_entry_function_list;

#endif
