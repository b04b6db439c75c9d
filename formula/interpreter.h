// The bytecode interpreter's entry and registers as other subsystems use
// them: a caller points vm_pc at the code and vm_sp at the entry just below
// the slot where it wants the result, calls run_bytecode, reads the result
// in the entry above vm_sp and restores both registers itself.
//
// This form evaluates what defined names hold: one reference operand (a
// cell, range, sheet-qualified or linked reference, or a name used as a
// reference) followed by the end opcode. Any other code gives error 35,
// the value of code the interpreter cannot run.
#ifndef VORLA_FORMULA_INTERPRETER_H
#define VORLA_FORMULA_INTERPRETER_H

#include "formula/value_stack.h"  // vm_sp, vm_pc

// Runs the code at vm_pc in the context of the current document, sheet,
// row and column and leaves its value in the entry above vm_sp. A run
// nested in another (a name resolved while a name runs) takes the entries
// above its caller's result.
void run_bytecode();

#endif
