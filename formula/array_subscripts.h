// The subscript compiler of array variables: "[" subscripts "]" after an
// array variable in formula or script text, written as code (page-254
// element load, store and subscript opcodes) or as the argument items of a
// command.
#ifndef VORLA_FORMULA_ARRAY_SUBSCRIPTS_H
#define VORLA_FORMULA_ARRAY_SUBSCRIPTS_H

#include <cstdint>

// Where the subscripts go.
enum SubscriptMode {
  SUBSCRIPTS_CODE = 0,      // into the compiler's code, with layout markers
  SUBSCRIPTS_ARGUMENT = 1,  // as argument items at *arg_cursor
};

// Compiles the subscripts at the compiler's source cursor for the array
// variable (variable kind, index) with the extended opcode `op` (element
// load, store or subscripts of the value below), the layout before the
// variable (blanks, line breaks) and, in argument mode, the cursor of the
// command being compiled. Returns the compile error word.
int compile_subscripts(int blanks, int line_breaks, int op, int var_kind, int var_index,
                       uint8_t **arg_cursor, int mode);

#endif
