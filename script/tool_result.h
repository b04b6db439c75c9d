// The tool result as scripts read it: the points a gesture drew and the
// shape or cell rectangle it gave.
#ifndef VORLA_SCRIPT_TOOL_RESULT_H
#define VORLA_SCRIPT_TOOL_RESULT_H

#include "formula/function_table.h"

extern const FunctionList tool_result_function_list;

#endif
