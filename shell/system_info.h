// The system-information function of worksheets and scripts: facts about
// the program, the display and the host, and the colour class of the
// display.
#ifndef VORLA_SHELL_SYSTEM_INFO_H
#define VORLA_SHELL_SYSTEM_INFO_H

#include <cstdint>

#include "formula/function_table.h"

struct ValueRecord;

// The function with its one argument at `top`: a text names an
// environment variable (its value, or empty text), a number selects a
// fact; any other argument and an unknown selector give error 12. The
// result replaces the argument; returns `top`.
ValueRecord *sysinfo_builtin(ValueRecord *top, const uint8_t **cursor, int opcode);

// The function's row of the function table.
extern const FunctionList system_info_function_list;

// 1 two colours, 2 grey levels, 3 colour.
int display_colour_class();

// Hands a value on unchanged: the compiler, the linker, the error
// reporter, the core initialisation and the debugger pass values through
// it.
template <typename T>
T identity_hook(T x) {
  return x;
}

#endif
