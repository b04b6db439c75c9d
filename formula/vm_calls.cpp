// Calls of procedures and external functions, procedure entry and return:
// opcodes 27, 238, 246, 250 and 251.
#include <algorithm>
#include <climits>
#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/interpreter.h"
#include "formula/recalc.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "formula/vm_run_impl.h"
#include "formula/vm_statements.h"
#include "foundation/errors.h"
#include "script/debugger.h"
#include "script/script_call.h"
#include "script/script_object.h"
#include "script/script_resolve.h"
#include "sheet/document.h"
#include "sheet/extern_hooks.h"
#include "sheet/links.h"
#include "sheet/reference.h"
#include "sheet/user_hooks.h"

namespace {

// Bits of a debug marker's code offset: the stepping modes its procedure
// entry took away from the debugger.
constexpr uint32_t MARKER_STEP_OVER = 0x80000000u;
constexpr uint32_t MARKER_STOP_AFTER = 0x40000000u;
// Bytes of a line marker after its count and kind bytes.
constexpr int LINE_MARKER_OPERANDS = 8;
// Bit of the external flags: at least the low byte's count of arguments.
constexpr int EXTERNAL_FLAGS_VARIABLE = 0x0800;

void release_top(VmRun *run, uint32_t n) {
  if (n > 0) run->sp = vm_pop_values(run->sp, n, 1) - 1;
}

// The index of the entry below the call's n arguments.
uint32_t below_arguments(const VmRun *run, int n) {
  return vstack_index(run->sp) - static_cast<uint32_t>(n);
}

// The call cannot be made: its arguments (the entries above `floor`) go
// and the result register says why; the run continues after the call.
VmStep fail_call(VmRun *run, uint32_t floor, int code, const uint8_t *after) {
  if (vstack_index(run->sp) > floor) vm_pop_to(run, floor);
  vm_set_result(static_cast<int16_t>(code));
  vm_call_count = -1;
  run->pc = after;
  return VM_RUN_GOES_ON;
}

// The two context arguments: the current document's handle and the text
// "document:cell" while recalculation runs, else 0 and the empty text.
bool push_context(VmRun *run) {
  bool recalculating = recalc_state.busy != 0 && current_document != nullptr;
  ValueRecord *number = vstack_push(run->sp);
  if (number == nullptr) return false;
  run->sp = number;
  if (recalculating) {
    // A reference value carries the document's handle.
    RangeRef range{};
    range.document = current_document;
    ValueRecord reference{};
    val_set_reference(&reference, &range);
    number->number = reference.ref.document;
  }
  ValueRecord *text = vstack_push(run->sp);
  if (text == nullptr) return false;
  run->sp = text;
  vm_sp = run->sp;
  if (recalculating) {
    val_set_current_cell_text(text);
  } else {
    const LenString empty[] = {0};
    val_set_string(text, empty);
  }
  return true;
}

// Kind 5: a debugger line marker. Its count byte is the stop flags.
VmStep line_marker(VmRun *run) {
  const uint8_t *marker = run->pc - 1;
  int flags = run->pc[0];
  const uint8_t *after = run->pc + 2 + LINE_MARKER_OPERANDS;
  run->pc = after;
  if (!debugger_active()) return VM_RUN_GOES_ON;
  if (*after == OP_ENTRY) {
    vm_line_marker = marker;
    return VM_RUN_GOES_ON;
  }
  ValueRecord *below = vm_frame - 1;
  if (vm_frame != vm_stack.base && below->tag == VAL_FRAME_MARKER && vm_script != nullptr) {
    VmDebugMarker debug = vm_debug_marker(below);
    debug.position = static_cast<uint32_t>(marker - vm_script->code);
    vm_set_debug_marker(below, &debug);
  }
  vm_sp = run->sp;
  debugger_hook(marker, flags, 2);
  run->sp = vm_sp;
  return VM_RUN_GOES_ON;
}

// Kinds 0 and 4: a procedure of the running script, in this run.
VmStep call_own(VmRun *run, int n, int kind, unsigned index, const uint8_t *after) {
  uint32_t floor = below_arguments(run, n);
  if (kind == VM_CALL_OWN_CONTEXT && !push_context(run)) {
    return fail_call(run, floor, ERR_OUT_OF_MEMORY, after);
  }
  const ScriptObject *script = vm_script;
  // Debuggable code starts a procedure with its line marker, which the run
  // passes through so that the entry's debug marker names the statement.
  if (script == nullptr || script->procedures == nullptr || index >= script->procedure_count ||
      script->procedures[index] == nullptr ||
      bytecode_procedure_entry(script->procedures[index], script->code + script->code_length) ==
          nullptr) {
    return fail_call(run, floor, VMERR_CALL_FAILED, after);
  }
  vm_return_pc = after;
  run->pc = script->procedures[index];
  return vm_poll(run);
}

// The entry being called through a table: its module, descriptor (length,
// kind, count, attributes, name) and what it resolved to.
struct CallTarget {
  const LenString *module;
  const uint8_t *descriptor;
  int attributes;
  ScriptObject *script;
  int32_t offset;
  bool script_table;
};

int descriptor_attributes(const uint8_t *descriptor) {
  return descriptor[0] >= 3 ? descriptor[3] : 0;
}

// Kinds 1 and 6: the running script's reference table.
bool find_in_script_table(unsigned index, int kind, CallTarget *target) {
  ScriptObject *caller = vm_script;
  if (caller == nullptr || caller->references == nullptr || index >= caller->reference_count) {
    return false;
  }
  CallSiteCache *site = &caller->references[index];
  const uint8_t *descriptor = site->reference;
  if (descriptor == nullptr || descriptor[0] < 3 || descriptor[1] == EXTERNAL_GLOBAL) return false;
  unsigned extern_index = descriptor[-1];
  if (caller->externs == nullptr || extern_index >= caller->extern_count) return false;
  ExternSlot *slot = &caller->externs[extern_index];
  *target = {slot->name, descriptor, descriptor_attributes(descriptor), nullptr, -1, true};
  if (kind == VM_CALL_SCRIPT_TABLE) {
    script_resolve_external(slot, site, &target->script, &target->offset);
  }
  return true;
}

// Kinds 2, 3, 7 and above: the current document's external-name table.
bool find_in_document_table(unsigned index, int kind, CallTarget *target) {
  WorksheetDocument *document = current_document;
  if (document == nullptr || index >= document->external_count) return false;
  uint8_t *data = document->externals[index].data;
  if (data == nullptr || data[1] < 3 || data[2] == EXTERNAL_GLOBAL) return false;
  unsigned module_index = data[0];
  const LenString *module =
      module_index < document->module_count ? document->modules[module_index].name : nullptr;
  *target = {module, data + 1, descriptor_attributes(data + 1), nullptr, -1, false};
  if (kind != VM_CALL_DOCUMENT_EXTERNAL && module != nullptr) {
    ExternSlot slot = {module, nullptr};
    CallSiteCache site = {0, data + 1, -1};
    script_resolve_external(&slot, &site, &target->script, &target->offset);
  }
  return true;
}

// An external function: its argument count checked against what the
// library or program says, then called.
void call_external(VmRun *run, int n, int kind, const CallTarget &target) {
  vm_sp = run->sp;
  int flags =
      target.module != nullptr ? extern_hooks.function_flags(target.module, target.descriptor) : -1;
  int code = 0;
  if (flags != -1) {
    int count = flags & 0xFF;
    if (n != count && !((flags & EXTERNAL_FLAGS_VARIABLE) && n >= count))
      code = VMERR_ARGUMENT_COUNT;
  } else if (kind == VM_CALL_MODULE || kind == VM_CALL_DOCUMENT_EXTERNAL) {
    code = VMERR_NO_EXTERNAL;
  }
  if (code != 0) {
    release_top(run, static_cast<uint32_t>(n));
    vm_set_result(static_cast<int16_t>(code));
    return;
  }
  if (!user_hooks.busy_suppressed()) user_hooks.set_cursor(CURSOR_BUSY_NOW);
  uint32_t top = vstack_index(run->sp);
  vm_call_external(vstack_at(top - n + 1), n, target.module, target.descriptor);
  run->sp = vstack_at(top);
  // The external call took the arguments over.
  if (n > 0) run->sp = vm_pop_values(run->sp, static_cast<uint32_t>(n), 0) - 1;
  vm_sp = run->sp;
}

// Calls through a table, once the entry is found.
VmStep call_through_table(VmRun *run, int op, int n, int kind, CallTarget target,
                          const uint8_t *after) {
  uint32_t floor = below_arguments(run, n);
  if (!target.script_table) {
    // An entry with any of these attributes is called by 238 only.
    bool needs_238 = (target.attributes & VM_ATTR_CALL_238) != 0;
    if (needs_238 != (op == OP_CALL_EXTERNAL)) return fail_call(run, floor, VMERR_CALL_FORM, after);
  }
  vm_external_entry = {target.module, target.descriptor, kind};
  // The added arguments.
  if (target.attributes & VM_ATTR_VARIABLE_COUNT) {
    ValueRecord *end = vstack_push(run->sp);
    if (end == nullptr) return fail_call(run, floor, ERR_OUT_OF_MEMORY, after);
    end->tag = VAL_END_OF_ARGS;
    run->sp = end;
    n++;
  }
  if (target.attributes & VM_ATTR_CONTEXT) {
    if (!push_context(run)) return fail_call(run, floor, ERR_OUT_OF_MEMORY, after);
    n += 2;
  }
  vm_pc = after;
  vm_sp = run->sp;
  // A script procedure.
  if (target.script != nullptr && target.offset >= 1) {
    vm_call_count = static_cast<int16_t>(n);
    int ok = script_call(target.script, target.offset, target.script_table ? 0 : 1, n);
    run->sp = vm_sp;
    if (ok && target.script_table) {
      // The arguments stay as the callee's parameters; its entry follows.
      run->pc = vm_pc;
      return vm_poll(run);
    }
    // The callee of its own run has taken its arguments; a call that could
    // not be made leaves them here.
    if (vstack_index(run->sp) > floor) vm_pop_to(run, floor);
    if (!ok) {
      vm_set_result(VMERR_CALL_FAILED);
      vm_call_count = -1;
      // The callee's own calls may have named other entries meanwhile.
      vm_external_entry = {target.module, target.descriptor, kind};
    }
    run->pc = after;
    return target.script_table ? vm_poll(run) : VM_RUN_GOES_ON;
  }
  // An external function.
  call_external(run, n, kind, target);
  run->pc = after;
  return target.script_table ? vm_poll(run) : VM_RUN_GOES_ON;
}

// Pops the frame's arguments when the entry cannot build the frame, and
// goes back to the caller.
VmStep return_without_frame(VmRun *run, uint32_t arguments, int code) {
  release_top(run, arguments);
  vm_set_result(static_cast<int16_t>(code));
  vm_sp = run->sp;
  if (vm_return_pc == nullptr) return vm_end_call_frame(run);
  run->pc = vm_return_pc;
  return vm_after_flow(run);
}

}  // namespace

VmStep vm_run_call(VmRun *run, int op) {
  const uint8_t *operands = run->pc;
  int n = operands[0];
  int kind = operands[1];
  if (kind == VM_CALL_LINE_MARKER) return line_marker(run);
  unsigned index;
  const uint8_t *after = operands + 2 + bytecode_read_index(operands + 2, &index);
  vm_call_count = -1;
  if (kind == VM_CALL_OWN || kind == VM_CALL_OWN_CONTEXT)
    return call_own(run, n, kind, index, after);
  CallTarget target;
  bool found = kind == VM_CALL_SCRIPT_TABLE || kind == VM_CALL_MODULE
                   ? find_in_script_table(index, kind, &target)
                   : find_in_document_table(index, kind, &target);
  if (!found) return fail_call(run, below_arguments(run, n), VMERR_CALL_FAILED, after);
  return call_through_table(run, op, n, kind, target, after);
}

VmStep vm_procedure_entry(VmRun *run) {
  const uint8_t *entry_op = run->pc - 1;
  int n = run->pc[0] & 0x7F;
  int m = run->pc[1];
  run->pc += (run->pc[0] & 0x80) ? 6 : 2;
  // The position the debug marker names.
  const uint8_t *position = vm_line_marker != nullptr ? vm_line_marker : entry_op;
  vm_line_marker = nullptr;
  int16_t expected = vm_call_count;
  vm_call_count = -1;
  uint32_t depth = vstack_index(run->sp);
  // The entries below the call frame's first argument, and the caller's own
  // frame, are never taken as parameters, whatever count the caller passed.
  uint32_t floor = vm_run_has_frames(run) ? script_call_frames->arg_base : run->start;
  floor = std::max(floor, vstack_index(vm_frame));
  uint32_t available = depth > floor ? depth - floor : 0;
  // A failed entry pops what the caller passed.
  uint32_t passed = static_cast<uint32_t>(expected >= 0 ? expected : n);
  if (passed > available) passed = available;
  ValueRecord *top = vstack_ensure(run->sp, static_cast<uint32_t>(m) + VSTACK_PROCEDURE_MARGIN);
  if (top == nullptr) return return_without_frame(run, passed, ERR_OUT_OF_MEMORY);
  run->sp = top;
  if ((expected >= 0 && expected != n) || available < static_cast<uint32_t>(n)) {
    return return_without_frame(run, passed, VMERR_ARGUMENT_COUNT);
  }
  // The arguments become independent of the expression stack.
  ValueRecord *first = run->sp - n + 1;
  uint32_t heap_floor = UINT32_MAX;
  for (ValueRecord *argument = first; argument <= run->sp; argument++) {
    if (argument->tag == VAL_HEAP_TEXT) {
      uint32_t offset = argument->heap_offset;
      const LenString *text = string_heap_text(offset);
      if (offset < heap_floor) heap_floor = offset;
      *argument = ValueRecord{};
      val_set_text_copy(argument, text);
    } else if (argument->tag == VAL_ARRAY) {
      if (val_own_array(argument)) {
        argument->array.held = 1;  // the frame frees it
      } else {
        *argument = ValueRecord{};
        val_set_error(argument, ERR_OUT_OF_MEMORY);
      }
    }
  }
  // The argument texts are copied: their heap space goes back.
  if (heap_floor != UINT32_MAX) string_heap_release(heap_floor);
  // The locals, cleared to 0.
  for (int i = 0; i < m; i++) run->sp = vstack_push(run->sp);
  // The debug marker.
  if (debugger_active()) {
    run->sp = vstack_push(run->sp);
    VmDebugMarker debug = {vm_script, 0, 0};
    if (vm_script != nullptr) debug.code_offset = static_cast<uint32_t>(position - vm_script->code);
    if (debugger_state & DEBUG_STEP_OVER) debug.code_offset |= MARKER_STEP_OVER;
    if (debugger_state & DEBUG_STOP_AFTER) {
      debug.code_offset |= MARKER_STOP_AFTER;
      debugger_step_out_frame = 0;
    }
    debugger_state &= static_cast<uint16_t>(~(DEBUG_STEP_OVER | DEBUG_STOP_AFTER));
    vm_set_debug_marker(run->sp, &debug);
  }
  // The frame entry.
  run->sp = vstack_push(run->sp);
  vm_frame_enter(run->sp, first - 1);
  vm_sp = run->sp;
  return vm_poll(run);
}

VmStep vm_return(VmRun *run, int with_value) {
  // The value, into the result register.
  vm_set_result(0);
  if (with_value) {
    ValueRecord *top = run->sp;
    vm_result = *top;
    // A heap text stays readable at its offset until the caller's 249.
    if (top->tag == VAL_HEAP_TEXT) string_heap_release(top->heap_offset);
    std::memset(top, 0, sizeof *top);
    run->sp--;
  }
  // Code outside any procedure of this run has nothing to return from.
  uint32_t floor = vm_run_has_frames(run) ? script_call_frames->arg_base : run->start;
  bool in_frame = vm_frame->tag == VAL_CALL_FRAME && vstack_index(vm_frame) > floor;
  if (!in_frame) return vm_unwind(run);
  // Values a block keeps on the stack (the selector of a selection) go
  // first.
  if (run->sp > vm_frame) release_top(run, static_cast<uint32_t>(run->sp - vm_frame));
  // The frame entry.
  ValueRecord *frame_entry = vm_frame;
  uint32_t base = vstack_index(vm_frame_base);
  vm_frame_leave();
  const uint8_t *next = vm_return_pc;
  std::memset(frame_entry, 0, sizeof *frame_entry);
  run->sp = frame_entry - 1;
  if (debugger_state & (DEBUG_STEP_OVER | DEBUG_STOP_AFTER)) {
    debugger_state |= DEBUG_STEP;
    debugger_step_out_frame = 0;
  }
  // The parameters, locals and debug marker.
  while (vstack_index(run->sp) > base) {
    ValueRecord *entry = run->sp;
    if (entry->tag == VAL_FRAME_MARKER) {
      uint32_t offset = vm_debug_marker(entry).code_offset;
      if (debugger_active() && (offset & (MARKER_STEP_OVER | MARKER_STOP_AFTER))) {
        debugger_state |= DEBUG_STEP;
        if (offset & MARKER_STEP_OVER) debugger_state |= DEBUG_STEP_OVER;
        if (offset & MARKER_STOP_AFTER) {
          debugger_state |= DEBUG_STOP_AFTER;
          debugger_step_out_frame = vstack_index(vm_frame);
        }
      }
      std::memset(entry, 0, sizeof *entry);
    } else {
      vm_release_variable(entry);
    }
    run->sp--;
  }
  vm_sp = run->sp;
  if (next == nullptr) return vm_end_call_frame(run);
  run->pc = next;
  return vm_after_flow(run);
}

void vm_call_external(ValueRecord *first, int count, const LenString *module,
                      const LenString *function) {
  ScriptCallFrame frame = {script_call_frames, vm_script, vm_pc, vstack_index(vm_sp),
                           SCRIPT_FRAME_EXTERNAL};
  script_call_frames = &frame;
  WorksheetDocument *document = current_document;
  ScriptObject *script = vm_script;
  const uint8_t *pc = vm_pc;
  uint32_t sp = vstack_index(vm_sp);
  ValueRecord result{};
  extern_hooks.call(first, count, &result, module, function);
  if (document == nullptr || doc_validate_ptr(&document)) current_document = document;
  script_call_frames = frame.next;
  vm_script = script;
  vm_pc = pc;
  vm_sp = vstack_at(sp);
  vm_set_result(0);
  vm_result = result;
  vm_external_entry = {nullptr, nullptr, -1};
}
