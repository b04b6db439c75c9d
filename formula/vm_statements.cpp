#include "formula/vm_statements.h"

#include <cstring>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/interpreter.h"
#include "formula/ref_operands.h"
#include "formula/statement_exposures.h"
#include "formula/value_stack.h"
#include "formula/vm_math.h"
#include "formula/vm_run_impl.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/messages.h"
#include "graphics/output_context.h"
#include "script/debugger.h"
#include "script/script_call.h"
#include "script/script_object.h"
#include "sheet/formula_hooks.h"
#include "sheet/repaint.h"
#include "sheet/user_hooks.h"

VmExternalEntry vm_external_entry = {nullptr, nullptr, -1};
const uint8_t *vm_line_marker;
ScriptCallFrame *vm_starting_frame;

namespace {

// Commands up to this number may change cells: worksheet windows are
// brought up to date after them.
constexpr int LAST_CELL_COMMAND = 27;

// Bit 0 of a script's flags: its run-time errors are not reported.
constexpr uint32_t SCRIPT_NO_REPORTS = 0x0001;
// Scripts of code versions up to this one report only with the switch set.
constexpr int LAST_OLD_VERSION = 9;
// Errors every check reports.
constexpr int16_t ALWAYS_REPORTED[] = {4, 35, 59, 64, 81, 82, 89, 319};
constexpr int16_t ERROR_DIVISION = 9;
constexpr int16_t ERROR_INVALID = 12;
constexpr int16_t ERROR_NO_STRING_SPACE = 22;
constexpr int16_t ERROR_NO_VARIABLE = 60;

void forget_external_entry() { vm_external_entry = {nullptr, nullptr, -1}; }

void handle_exposures() {
  if (exposure_switch != 0 && !(command_refresh_flags & COMMAND_NO_REFRESH)) {
    user_hooks.repaint_exposed();
  }
}

// Pops the top entry, releasing it.
void pop(VmRun *run) { run->sp = vm_pop_values(run->sp, 1, 1) - 1; }

// The jump at run->pc: taken, or stepped over.
void branch(VmRun *run, bool taken) {
  run->pc += taken ? static_cast<int16_t>(le_get_u16(run->pc)) : 2;
}

// Ends a run that has no call frame of its own to unwind: everything it
// pushed goes, and its result is error `code`.
VmStep abandon_run(VmRun *run, int code) {
  vm_pop_to(run, run->start);
  ValueRecord *result = vstack_push(run->sp);
  if (result != nullptr) {
    val_set_error(result, code);
    run->sp = result;
  }
  vm_sp = run->sp;
  return VM_RUN_ENDED;
}

// A push found the stack full (error 21 posted): the script call stops as
// on an interrupt.
VmStep stack_exhausted(VmRun *run) {
  vm_set_result(ERR_OUT_OF_MEMORY);
  if (!vm_run_has_frames(run)) return abandon_run(run, ERR_OUT_OF_MEMORY);
  return vm_unwind(run);
}

// Whether error `code` is to be reported by a check under `mask`.
bool error_is_reported(int code, uint32_t mask, bool external_call) {
  bool debugging = debugger_active();
  if (!(vm_check_switches & mask) && !debugging) return false;
  if (debugger_state & DEBUG_NO_REPORTS) return false;
  const ScriptObject *script = vm_script;
  if (script != nullptr) {
    if (script->version <= LAST_OLD_VERSION && !(vm_check_switches & VM_CHECK_OLD_SCRIPTS)) {
      return false;
    }
    if (script->flags & SCRIPT_NO_REPORTS) return false;
  }
  if (is_debugger_script(script) || foundation_hooks.interrupt_pending()) return false;
  for (int16_t always : ALWAYS_REPORTED) {
    if (code == always) return true;
  }
  switch (code) {
    case ERROR_DIVISION:
      return (vm_check_switches & VM_CHECK_DIVISION) || debugging;
    case VMERR_ARGUMENT_COUNT:
    case ERROR_INVALID:
      return vm_check_switches & VM_CHECK_ARGUMENTS;
    case ERR_OUT_OF_MEMORY:
    case ERROR_NO_STRING_SPACE:
      return vm_check_switches & VM_CHECK_MEMORY;
    case ERROR_NO_VARIABLE:
      return vm_check_switches & VM_CHECK_VARIABLES;
    case VMERR_CALL_FAILED:
    case VMERR_NO_EXTERNAL:
      return external_call;
    default:
      return code > 0 && (vm_check_switches & VM_CHECK_OTHERS);
  }
}

// The text of error `code`; for an error of an external entry being
// called, the entry's module, ":" and its name before it.
void error_text(int code, const VmExternalEntry &entry, LenString *out) {
  bool named = entry.module != nullptr && (code == VMERR_CALL_FAILED || code == VMERR_NO_EXTERNAL ||
                                           code == ERROR_NO_VARIABLE);
  if (!named) {
    msg_copy_pstr(code, out);
    return;
  }
  // 60 of an external entry is its call failing.
  if (code == ERROR_NO_VARIABLE) code = VMERR_CALL_FAILED;
  LenString name[PSTR_MAX_LEN + 2];
  std::memcpy(name, entry.module, entry.module[0] + 1u);
  const LenString colon[] = {1, ':'};
  pstr_append(name, colon);
  if (entry.function != nullptr) {
    // The descriptor: kind, count and attribute bytes, then the name.
    int header = entry.function[1] == 0 ? 1 : 3;
    int length = entry.function[0] - header;
    if (length > 0) {
      LenString function[PSTR_MAX_LEN + 2];
      function[0] = static_cast<LenString>(length);
      std::memcpy(function + 1, entry.function + 1 + header, length);
      pstr_append(name, function);
    }
  }
  char format[PSTR_MAX_LEN + 2];
  LenString text[PSTR_MAX_LEN + 2];
  format_pstr(out, msg_copy_cstr(MSG_NAMED_ERROR, format), name, msg_copy_pstr(code, text));
}

// 242: a condition.
VmStep jump_if_false(VmRun *run) {
  ValueRecord *top = run->sp;
  if (top->tag == VAL_ERROR && top->error >= 1 && top->error != run->remembered_error) {
    uint32_t index = vstack_index(top);
    vm_sp = run->sp;
    vm_pc = run->pc;
    vm_runtime_error(top, MSG_RUNTIME_CONDITION, VM_CHECK_CONDITIONS);
    run->sp = top = vstack_at(index);
    *top = ValueRecord{};  // a reported error counts as false
  }
  int truth = val_truth(top);
  pop(run);
  branch(run, truth == 0);
  run->remembered_error = 0;
  return vm_after_flow(run);
}

// 248: a value the statement does not use.
void discard(VmRun *run) {
  ValueRecord *top = run->sp;
  if (top->tag == VAL_ERROR && top->error >= 1 && top->error != run->remembered_error) {
    uint32_t index = vstack_index(top);
    vm_sp = run->sp;
    vm_pc = run->pc;
    vm_runtime_error(top, MSG_RUNTIME_DISCARDED, VM_CHECK_DISCARDED);
    run->sp = vstack_at(index);
  }
  pop(run);
  run->remembered_error = 0;
}

// 247: a copy of the top that can be popped on its own.
VmStep duplicate(VmRun *run) {
  ValueRecord *copy = vstack_push(run->sp);
  if (copy == nullptr) return stack_exhausted(run);
  run->sp = copy;
  const ValueRecord *original = copy - 1;
  if (original->tag == VAL_HEAP_TEXT || original->tag == VAL_OWNED_TEXT) {
    const LenString *text = val_text(original);
    const LenString empty[] = {0};
    val_set_string(copy, text != nullptr ? text : empty);
  } else {
    *copy = *original;
    if (copy->tag == VAL_ARRAY) copy->array.held = 1;
  }
  return VM_RUN_GOES_ON;
}

// 244: the top into a variable.
VmStep store(VmRun *run) {
  vm_sp = run->sp;
  vm_assign_variable(run->sp, &run->pc);
  pop(run);
  run->remembered_error = 0;
  return vm_after_flow(run);
}

// 245: limit, step and counter, the counter on top.
VmStep loop_test(VmRun *run) {
  ValueRecord *limit = run->sp - 2;
  bool ends = true;
  if (limit[0].tag == VAL_NUMBER && limit[1].tag == VAL_NUMBER && limit[2].tag == VAL_NUMBER) {
    int c = real_compare_tolerant(limit[0].number, limit[2].number);
    ends = limit[1].number >= 0 ? c == 1 : c == -1;
  } else {
    uint32_t index = vstack_index(run->sp);
    vm_sp = run->sp;
    val_fetch_numbers(limit, 3);
    run->sp = vstack_at(index);
  }
  run->sp = vm_pop_values(run->sp, 3, 1) - 1;
  branch(run, ends);
  return vm_after_flow(run);
}

}  // namespace

// The interrupt and the frames of a run

bool vm_run_has_frames(const VmRun *run) {
  return script_call_frames != nullptr && script_call_frames != run->outer_frames;
}

void vm_release_variable(ValueRecord *slot) {
  if (slot->tag == VAL_ARRAY) {
    if (vm_result.tag == VAL_ARRAY && vm_result.array.block != 0 &&
        vm_result.array.block == slot->array.block) {
      vm_result.array.held = 0;  // the returned value takes it over
    } else {
      array_free(&slot->array.block, slot->array.dims, slot->array.extent);
    }
  } else {
    vm_release_value(slot);
  }
  std::memset(slot, 0, sizeof *slot);
}

void vm_pop_to(VmRun *run, uint32_t floor) {
  uint32_t depth = vstack_index(run->sp);
  while (depth > floor) {
    ValueRecord *entry = vstack_at(depth);
    if (entry == vm_frame && entry->tag == VAL_CALL_FRAME) {
      uint32_t base = vstack_index(vm_frame_base);
      vm_frame_leave();
      std::memset(entry, 0, sizeof *entry);
      vm_set_result(VMERR_CALL_FAILED);
      // The frame's parameters, locals and debug marker go with it.
      for (depth--; depth > base && depth > floor; depth--) vm_release_variable(vstack_at(depth));
    } else {
      vm_release_value(entry);
      std::memset(entry, 0, sizeof *entry);
      depth--;
    }
  }
  run->sp = vstack_at(depth);
  vm_sp = run->sp;
}

void vm_unwind_stack(uint32_t floor) {
  VmRun run = {vm_pc, vm_sp, floor, 0, nullptr, false};
  if (vstack_index(vm_sp) > floor) vm_pop_to(&run, floor);
}

VmStep vm_end_call_frame(VmRun *run) {
  if (debugger_state & (DEBUG_STEP_OVER | DEBUG_STOP_AFTER)) {
    debugger_state |= DEBUG_STEP;
    debugger_step_out_frame = 0;
  }
  vm_sp = run->sp;
  int16_t marker = script_frame_pop();
  if (marker != SCRIPT_FRAME_INLINE) return VM_RUN_ENDED;
  run->pc = vm_pc;
  return VM_RUN_GOES_ON;
}

VmStep vm_unwind(VmRun *run) {
  run->remembered_error = 0;
  if (!vm_run_has_frames(run)) return abandon_run(run, VMERR_UNAVAILABLE);
  vm_pop_to(run, script_call_frames->arg_base);
  return vm_end_call_frame(run);
}

VmStep vm_poll(VmRun *run) {
  // An interrupt unwinds every frame of this run in turn: the caller that
  // goes on in the same run finds it again.
  while (foundation_hooks.poll_interrupt()) {
    if (vm_unwind(run) == VM_RUN_ENDED) return VM_RUN_ENDED;
  }
  return VM_RUN_GOES_ON;
}

VmStep vm_store_failed(VmRun *run) {
  const int16_t code = pending_error.pending_code;
  script_report_runtime_error(pending_error.text, 1);
  if (!vm_run_has_frames(run)) return abandon_run(run, code);
  vm_set_result(code);
  return vm_unwind(run);
}

VmStep vm_after_flow(VmRun *run) {
  if ((debugger_state & DEBUG_STOP_AFTER) && debugger_step_out_frame != 0 &&
      debugger_step_out_frame == vstack_index(vm_frame)) {
    debugger_state |= DEBUG_STEP;
    debugger_step_out_frame = 0;
  }
  return vm_poll(run);
}

// Statements

VmStep vm_run_statement(VmRun *run, int op) {
  const uint8_t *command;
  if (op == OP_STATEMENT) {
    vm_pc = run->pc + run->pc[0];
    command = run->pc + 1;
  } else {
    vm_pc = run->pc + le_get_u16(run->pc);
    command = run->pc + 2;
  }
  if (foundation_hooks.poll_interrupt()) {
    debugger_state &= DEBUG_KEEP_ON_INTERRUPT;
    return vm_poll(run);
  }
  vm_sp = run->sp;
  pending_error.pending_code = 0;
  // A value an earlier call left is consumed by now.
  forget_external_entry();
  // The commands and their argument decoders are the script layer's.
  formula_hooks->run_statement(command, vm_pc);
  if (pending_error.pending_code != 0) script_report_runtime_error(pending_error.text, 1);
  if (gfx_context_depth == 0) {
    if (command[0] <= LAST_CELL_COMMAND) update_sheet_windows(1);
    handle_exposures();
  }
  // A command may push or pop values, and a flow command move vm_pc.
  run->sp = vm_sp;
  run->pc = vm_pc;
  return VM_RUN_GOES_ON;
}

VmStep vm_run_flow(VmRun *run, int op) {
  switch (op) {
    case OP_STMT_JUMP_FALSE:
      return jump_if_false(run);
    case OP_DISCARD:
      discard(run);
      return VM_RUN_GOES_ON;
    case OP_DUP:
      return duplicate(run);
    case OP_STORE:
      return store(run);
    default:
      return loop_test(run);  // OP_LOOP_TEST
  }
}

VmStep vm_push_result(VmRun *run) {
  ValueRecord *entry = vstack_push(run->sp);
  if (entry == nullptr) return stack_exhausted(run);
  run->sp = entry;
  switch (vm_result.tag) {
    case VAL_EMPTY:
      break;  // the number 0
    case VAL_HEAP_TEXT: {
      // The returned text lies at or above the heap's mark, as it was when
      // the callee's values were popped. The register keeps a copy of its
      // own: the pushed one may overwrite the place it was read from.
      uint32_t offset = vm_result.heap_offset;
      const LenString *text = vm_string_heap.base != nullptr && offset < vm_string_heap.size
                                  ? vm_string_heap.base + offset
                                  : nullptr;
      const LenString empty[] = {0};
      ValueRecord kept{};
      val_set_text_copy(&kept, text != nullptr ? text : empty);
      val_set_string(entry, text != nullptr ? text : empty);
      vm_result = kept;
      return VM_RUN_GOES_ON;
    }
    case VAL_OWNED_TEXT: {
      const LenString *text = val_text(&vm_result);
      const LenString empty[] = {0};
      val_set_string(entry, text != nullptr ? text : empty);
      return VM_RUN_GOES_ON;  // the register keeps its text
    }
    case VAL_ARRAY:
      // The stack entry owns what the register owned and borrows what it
      // borrowed; the register keeps no second hold on it.
      *entry = vm_result;
      break;
    default:
      *entry = vm_result;
      return VM_RUN_GOES_ON;  // a number or an error stays in the register
  }
  std::memset(&vm_result, 0, sizeof vm_result);
  vm_result.tag = VAL_EMPTY;
  return VM_RUN_GOES_ON;
}

// Run-time error reports

ValueRecord *vm_runtime_error(ValueRecord *top, int message, uint32_t mask) {
  VmExternalEntry entry = vm_external_entry;
  forget_external_entry();
  int code = top->error;
  if (!error_is_reported(code, mask, entry.call_kind >= 0)) return top;
  uint32_t index = vstack_index(top);
  uint32_t sp_index = vstack_index(vm_sp);
  LenString error[PSTR_MAX_LEN + 2];
  error_text(code, entry, error);
  char format[PSTR_MAX_LEN + 2];
  LenString text[PSTR_MAX_LEN + 2];
  format_pstr(text, msg_copy_cstr(message, format), code, error);
  // An earlier error of the same statement that has been shown is done
  // with: this one takes the slot.
  if (pending_error.pending_code != 0 && pending_error.error_count == pending_error.shown_count) {
    pending_error.pending_code = 0;
  }
  report_error_text(text, message);
  // The posted text, when it was taken, so the report can add the line.
  script_report_runtime_error(pending_error.pending_code == message ? pending_error.text : text, 1);
  if (gfx_context_depth == 0) handle_exposures();
  // A handler of the error may have grown the stack.
  vm_sp = vstack_at(sp_index);
  return vstack_at(index);
}
