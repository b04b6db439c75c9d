// The rows of the function table that look at the script system: script
// symbols and files, menu bars, named pictures, the name registry, named
// events, and the evaluation of a text as a formula.
#ifndef VORLA_SCRIPT_SCRIPT_INFO_FUNCTIONS_H
#define VORLA_SCRIPT_SCRIPT_INFO_FUNCTIONS_H

#include "formula/function_table.h"

extern const FunctionList script_info_function_list;

#endif
