// The rows of the function table for colours: RGB and hue, saturation and
// value, the complement, the chosen, selection, window and default colours.
#ifndef VORLA_SHELL_COLOUR_FUNCTIONS_H
#define VORLA_SHELL_COLOUR_FUNCTIONS_H

#include "formula/function_table.h"

extern const FunctionList colour_function_list;

#endif
