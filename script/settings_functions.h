// The rows of the function table that read the program's settings, the
// current key event, international values and message texts.
#ifndef VORLA_SCRIPT_SETTINGS_FUNCTIONS_H
#define VORLA_SCRIPT_SETTINGS_FUNCTIONS_H

#include "formula/function_table.h"

extern const FunctionList settings_function_list;

// Replaces the array in `v` by an array of the same dimensions whose
// elements are the texts of its elements (numbers in the general format,
// errors as their message, references as reference text with sheet
// names), each but the last followed by the list separator when shorter
// than 255 characters. Any other value stays. Error 21 when an element
// cannot be stored (both arrays freed).
void vm_array_to_texts(ValueRecord *v);

#endif
