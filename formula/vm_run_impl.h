// The state of one run of the bytecode machine, shared by the loop
// (interpreter.cpp), the statements (vm_statements.cpp) and the calls
// (vm_calls.cpp). Only the interpreter's own files include this.
#ifndef VORLA_FORMULA_VM_RUN_IMPL_H
#define VORLA_FORMULA_VM_RUN_IMPL_H

#include <cstdint>

#include "foundation/value.h"

struct ScriptCallFrame;

// One call of run_bytecode. The top lives here while the loop runs and is
// written back to vm_sp around anything that may use or move the stack.
struct VmRun {
  const uint8_t *pc;
  ValueRecord *sp;
  uint32_t start;            // entry index the run started at (its result is above)
  int16_t remembered_error;  // an error the text evaluation just reported
  // The call frames that belong to enclosing runs start here: this run
  // unwinds and ends only the frames above it.
  ScriptCallFrame *outer_frames;
  // Code verified when it was stored (the formula table's): its own
  // instructions never come short of arguments.
  bool verified;
};

// What a step tells the loop.
enum VmStep { VM_RUN_ENDED = 0, VM_RUN_GOES_ON = 1 };

// Statements and flow (vm_statements.cpp). Each reads its operands at
// run->pc (just past the opcode) and leaves run->pc and run->sp for the
// next instruction.

// 253 and 243: one command through the dispatcher.
VmStep vm_run_statement(VmRun *run, int op);
// 242, 248, 247, 244, 245: the statement-level checks, copies, stores and
// the counted-loop test.
VmStep vm_run_flow(VmRun *run, int op);
// 249: pushes the result register.
VmStep vm_push_result(VmRun *run);
// 252 and every interrupt: unwinds to the innermost call frame of this run
// and ends it.
VmStep vm_unwind(VmRun *run);
// Ends the innermost call frame: its own run ends, a frame inside this run
// goes back to its caller's code.
VmStep vm_end_call_frame(VmRun *run);
// The debugger's step-out check, then the interrupt poll.
VmStep vm_after_flow(VmRun *run);
// The interrupt poll: an interrupt unwinds this run's innermost frame.
VmStep vm_poll(VmRun *run);
// A store into array elements failed and posted its error: the error is
// reported as the script's run-time error and the innermost call frame
// ends as on an interrupt (a run without frames ends with the error).
VmStep vm_store_failed(VmRun *run);
// Whether the run has a call frame of its own to unwind.
bool vm_run_has_frames(const VmRun *run);
// Pops entries down to (not including) `floor`, the way an unwind does:
// frame entries restore the frame registers and make the result register
// error 61; a frame's variables are freed with it.
void vm_pop_to(VmRun *run, uint32_t floor);
// Releases one variable slot of a frame (a parameter or local): its array
// is its own whatever the borrowed flag says, unless the result register
// now holds it.
void vm_release_variable(ValueRecord *slot);

// Calls, procedure entry and return (vm_calls.cpp).

// 27 and 238.
VmStep vm_run_call(VmRun *run, int op);
// 246.
VmStep vm_procedure_entry(VmRun *run);
// 250 (with a value) and 251.
VmStep vm_return(VmRun *run, int with_value);

#endif
