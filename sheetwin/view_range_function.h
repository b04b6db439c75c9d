// Page-239 id 84: the title range the front worksheet window's view
// keeps. The shell installs the row in the function table.
#ifndef VORLA_SHEETWIN_VIEW_RANGE_FUNCTION_H
#define VORLA_SHEETWIN_VIEW_RANGE_FUNCTION_H

#include "formula/function_table.h"

extern const FunctionList view_range_function_list;

#endif
