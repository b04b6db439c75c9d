// The rows of the function table for fonts: text width, the printer's
// font names and font information.
#ifndef VORLA_SHELL_FONT_FUNCTIONS_H
#define VORLA_SHELL_FONT_FUNCTIONS_H

#include "formula/function_table.h"

extern const FunctionList font_function_list;

#endif
