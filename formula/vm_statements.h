// Statements, control flow and procedure calls of scripts: what the
// bytecode machine does with the statement opcodes (253, 243), the
// statement-level checks and stores (242, 244, 245, 247, 248), calls of
// procedures and external functions (27, 238, 249), procedure entry and
// return (246, 250, 251) and the end of a run (252). The opcodes run inside
// run_bytecode (formula/interpreter.h); this is what other parts set and
// read of them.
#ifndef VORLA_FORMULA_VM_STATEMENTS_H
#define VORLA_FORMULA_VM_STATEMENTS_H

#include <cstdint>

#include "foundation/pstring.h"

struct ScriptCallFrame;
struct ValueRecord;

// Call kinds of opcodes 27 and 238. Stored in code: do not renumber.
enum VmCallKind : uint8_t {
  VM_CALL_OWN = 0,           // a procedure of the running script
  VM_CALL_SCRIPT_TABLE = 1,  // the running script's reference table
  VM_CALL_DOCUMENT = 2,      // 2, 3, 7 and above: the document's table
  VM_CALL_DOCUMENT_ALT = 3,
  VM_CALL_OWN_CONTEXT = 4,  // as 0, with the two context arguments
  VM_CALL_LINE_MARKER = 5,  // a debugger line marker, 8 operand bytes
  VM_CALL_MODULE = 6,       // an external function through the script's table
  VM_CALL_DOCUMENT_EXTERNAL = 7,
};

// Attribute bits of a procedure or external function (the high byte of
// its parameter-count word).
enum : uint8_t {
  VM_ATTR_VARIABLE_COUNT = 0x08,  // an end-of-arguments value is added
  VM_ATTR_CONTEXT = 0x40,         // the two context arguments are added
  VM_ATTR_CALL_238 = 0xDD,        // an entry with any of these is called by 238 only
};

// Bits of vm_check_switches: which errors the statement-level checks
// report.
enum : uint32_t {
  VM_CHECK_DISCARDED = 0x01,           // errors of values a statement drops
  VM_CHECK_CONDITIONS = 0x02,          // errors of conditions
  VM_CHECK_DIVISION = 0x04,            // error 9
  VM_CHECK_ARGUMENTS = 0x08,           // errors 3 and 12
  VM_CHECK_VARIABLES = 0x10,           // error 60
  VM_CHECK_MEMORY = 0x20,              // errors 21 and 22
  VM_CHECK_OLD_SCRIPTS = 0x40000000u,  // also in scripts of versions 9 and below
  VM_CHECK_OTHERS = 0x80000000u,       // every other positive error
  VM_CHECK_DEFAULT = 0x11,
};

// Errors of calls (core messages).
enum {
  VMERR_ARGUMENT_COUNT = 3,
  VMERR_CALL_FAILED = 61,
  VMERR_CALL_FORM = 81,
  VMERR_NO_EXTERNAL = 651,
};

// The run-time check switches, set by the debugger statement; 0x11 at
// start.
extern uint32_t vm_check_switches;

// The entry being called through a reference table, kept until the error
// it may leave is reported (vm_runtime_error) or the external call ends.
struct VmExternalEntry {
  const LenString *module;    // the library, program or script name; null: none
  const LenString *function;  // the function's descriptor: kind, count, attributes, name
  int call_kind;              // -1 when no entry is being called
};
extern VmExternalEntry vm_external_entry;

// The code position of the last debugger line marker met before a
// procedure entry, for that entry's debug marker; null when none.
extern const uint8_t *vm_line_marker;

// The call frame that script_call pushed for the run it is about to start
// (null otherwise); run_bytecode takes it as its own when it starts.
extern ScriptCallFrame *vm_starting_frame;

// Reports the error value in `top` found by a statement-level check, with
// core message `message` (696 or 697) under check switch `mask`, when the
// switches and the debugger say it is to be reported: formats the message
// with the error's code and text, posts it and shows it through
// script_report_runtime_error. Forgets the external entry in every case.
// Returns `top`; vm_sp is unchanged.
ValueRecord *vm_runtime_error(ValueRecord *top, int message, uint32_t mask);

// Pops the value stack down to entry `floor`, taking down the procedure
// frames on the way (their variables freed, the result register error 61).
void vm_unwind_stack(uint32_t floor);

// Calls external function `function` of library or program `module` with
// the `count` arguments from `first` up: a call frame marked external is
// pushed around the call, and the current document, vm_script, vm_pc and
// vm_sp are as before afterwards. The result goes into the result
// register; the arguments belong to the external call.
void vm_call_external(ValueRecord *first, int count, const LenString *module,
                      const LenString *function);

#endif
