// The bytecode interpreter: the one machine that runs compiled formulas,
// names, the embedded expressions of command arguments and scripts. A
// caller points vm_pc at the code and vm_sp at the entry just below the
// slot where it wants the result, calls run_bytecode, reads the result in
// the entry above vm_sp and restores both registers itself.
//
// Operands, operators, jumps and the end are run here; reference operands
// by formula/ref_operands.h; page functions by formula/pages.h; every
// other function through formula/function_table.h; statements, calls and
// procedure frames of scripts by formula/vm_statements.h.
#ifndef VORLA_FORMULA_INTERPRETER_H
#define VORLA_FORMULA_INTERPRETER_H

#include <cstdint>

#include "formula/value_stack.h"  // vm_sp, vm_pc

// Error values of the interpreter. Core message numbers: do not renumber.
enum InterpreterError : int16_t {
  VMERR_DIVIDE_BY_ZERO = 9,
  VMERR_UNAVAILABLE = 35,  // a function not available: ends the run
};

// The call-count register: -1 while no call is being tested; every run
// starts by setting it to -1.
extern int16_t vm_call_count;
// Runs of run_bytecode in progress; 0 while the interpreter is idle.
extern int vm_run_depth;
// Runs nest on the C stack (statement arguments, names, script calls and
// events each start one). A run that would nest deeper posts error 21
// and ends at once with it, as when the value stack cannot grow, so
// runaway recursion of scripts stops long before the C stack runs out.
constexpr int VM_RUN_DEPTH_LIMIT = 200;

// Runs the code at vm_pc in the context of the current document, sheet,
// row and column and leaves its value in the entry above vm_sp (the first
// value the run pushes). The value is never a NaN or an infinity (error 12
// instead). A run nested in another (a name resolved while a formula runs)
// takes the entries above its caller's result. vm_sp is left to the caller
// to restore; the entries the run pushed above its result are released.
// A run that script_call starts for a script instead ends when the call's
// frame ends, with the stack back at the frame's base.
void run_bytecode();
// Runs formula code from the formula table (verified when it was stored,
// so its argument counts are not checked again) with a result slot of its
// own above the stack's top, kept by index while the stack may move: the
// slot (the caller releases its value), or null when the stack cannot
// grow. vm_sp and vm_pc are as they were.
ValueRecord *run_formula_code(const uint8_t *code);

#endif
