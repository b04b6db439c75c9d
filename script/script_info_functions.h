// The rows of the function table that look at the script system: script
// symbols and files, menu bars, named events, and the evaluation of a
// text as a formula.
#ifndef VORLA_SCRIPT_SCRIPT_INFO_FUNCTIONS_H
#define VORLA_SCRIPT_SCRIPT_INFO_FUNCTIONS_H

#include "formula/function_table.h"

extern const FunctionList script_info_function_list;

// Makes `v` (cleared) a one-dimensional array of the `count` names (count
// -1: the list could not be made, error 21) and frees the list, not the
// names. Error 21 when an element cannot be stored.
void vm_names_array(ValueRecord *v, const LenString **names, int count);

#endif
