#include "script/script_call.h"

#include <cassert>
#include <cstring>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/interpreter.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "formula/vm_statements.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/debugger.h"
#include "script/event_window_hooks.h"
#include "script/script_events.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "sheet/document.h"

ScriptCallFrame *script_call_frames;

namespace {

// The debugger hears of a script entered from idle only while it is armed,
// not stopped, not in its own windows and not in its nested loop.
constexpr uint16_t DEBUG_ENTER_MASK = 0x2083;
// The debugger takes run-time errors while it is armed and none of its own
// activities is in progress.
constexpr uint16_t DEBUG_REPORT_MASK = 0x2283;
// Bytes of a line marker: opcode, flags, kind, 32-bit source position,
// 16-bit fragment length, 16-bit source length.
constexpr size_t LINE_MARKER_SIZE = 11;

void clear_extern_slots(ScriptObject *script) {
  if (script->externs == nullptr) return;
  for (int i = 0; i < script->extern_count; i++) script->externs[i].script = nullptr;
}

// The debugger's path for a run-time error or a message box. False when
// the debugger does not take it.
bool report_to_debugger(const LenString *text, int mode) {
  ScriptCallFrame *frame = script_call_frames;
  ScriptObject *script = frame != nullptr ? frame->script : nullptr;
  if (script == nullptr || !(script->header_flags & SCRIPT_HDR_DEBUGGABLE)) return false;
  if ((debugger_state & DEBUG_REPORT_MASK) != DEBUG_ARMED) return false;
  bool wanted = mode == 1 ? pending_error.error_count != debugger_reported_count
                          : (debugger_state & DEBUG_MESSAGE_STOPS) != 0;
  if (!wanted) return false;
  char *copy = static_cast<char *>(mem_alloc_raw(text[0] + 1u));
  if (copy == nullptr) {
    debugger_shutdown(0);
    return false;
  }
  pstr_to_c(text, copy);
  mem_free_and_null(&debugger_stop_message);
  debugger_stop_message = copy;
  if (mode == 1) debugger_reported_count = pending_error.error_count;
  if (script->handler_offsets[SCRIPT_EVENT_ERROR] != 0 &&
      script->event_busy[SCRIPT_EVENT_ERROR] == 0) {
    script_fire_event(script, SCRIPT_EVENT_ERROR, nullptr,
                      event_window_hooks.find(SCRIPT_WINDOW_EVENT_TARGET));
  } else {
    debugger_hook(nullptr, 0, mode);
  }
  if (mode == 1) pending_error.pending_code = 0;
  mem_free_and_null(&debugger_stop_message);
  return true;
}

// The line (from 1) of the statement whose code holds `position`, in a
// script compiled with line markers; 0 when unknown. Each fragment of the
// main code starts with a marker giving the statement's place in the
// source and the fragment's length, so the markers chain from offset 0.
int line_of_code(const ScriptObject *script, const uint8_t *position) {
  if (script == nullptr || !(script->header_flags & SCRIPT_HDR_DEBUGGABLE) ||
      script->code == nullptr || script->source == nullptr || position < script->code) {
    return 0;
  }
  size_t target = static_cast<size_t>(position - script->code);
  size_t length = static_cast<size_t>(script->code_length);
  size_t offset = 0;
  while (offset + LINE_MARKER_SIZE <= length && target >= offset) {
    const uint8_t *marker = script->code + offset;
    if (marker[0] != OP_CALL_EXTERNAL || marker[2] != VM_CALL_LINE_MARKER) return 0;
    size_t size = le_get_u16(marker + 7);
    if (size < LINE_MARKER_SIZE) return 0;
    if (target < offset + size) {
      uint32_t source_position = le_get_u32(marker + 3);
      if (source_position >= static_cast<uint32_t>(script->source_length)) return 0;
      int line = 1;
      for (uint32_t i = 0; i < source_position && script->source[i] != 0; i++) {
        if (script->source[i] == '\r') line++;
      }
      return line;
    }
    offset += size;
  }
  return 0;
}

// Puts "Line n: " before the pending error's text when the running
// script knows the line of the failing statement.
void prefix_line(const LenString *text) {
  ScriptObject *script = script_call_frames != nullptr ? script_call_frames->script : nullptr;
  if (script == nullptr || script != vm_script || text != pending_error.text || vm_pc == nullptr) {
    return;
  }
  int line = line_of_code(script, vm_pc - 1);
  if (line == 0) return;
  char format[PSTR_MAX_LEN + 2];
  LenString prefixed[PSTR_MAX_LEN + 2];
  format_pstr(prefixed, msg_copy_cstr(MSG_LINE_PREFIX, format), line);
  pstr_append(prefixed, pending_error.text);
  std::memcpy(pending_error.text, prefixed, prefixed[0] + 1u);
  if (prefixed[0] < PSTR_MAX_LEN) pending_error.text[prefixed[0] + 1] = 0;
}

}  // namespace

int script_call(ScriptObject *script, int32_t offset, int run_now, int argument_count) {
  assert(argument_count >= 0 && static_cast<uint32_t>(argument_count) <= vstack_index(vm_sp));
  bool idle = vm_run_depth == 0;
  int32_t errors = pending_error.error_count;
  script->use_count++;
  ScriptObject *held = script;
  // Only linked code runs, from an offset inside it.
  if (!(script->flags & SCRIPT_LINKED) || script->code == nullptr || offset < 0 ||
      offset >= script->code_length ||
      vstack_ensure(vm_sp, VSTACK_SCRIPT_CALL_RESERVE) == nullptr) {
    script_release(&held);
    return 0;
  }
  bool own_run = idle || run_now;
  ScriptCallFrame local = {};
  ScriptCallFrame *frame = &local;
  if (!own_run) {
    frame = static_cast<ScriptCallFrame *>(mem_alloc_zero(sizeof *frame));
    if (frame == nullptr) {
      script_release(&held);
      return 0;
    }
  }
  // Names of other scripts are resolved again at their first call.
  clear_extern_slots(script);
  frame->script = script;
  frame->return_pc = vm_pc;
  frame->arg_base = vstack_index(vm_sp) - static_cast<uint32_t>(argument_count);
  frame->marker = SCRIPT_FRAME_INLINE;
  frame->next = script_call_frames;
  script_call_frames = frame;
  vm_script = script;
  vm_pc = script->code + offset;
  vm_line_marker = nullptr;
  vm_return_pc = nullptr;  // the callee's return ends this frame
  if (own_run) {
    bool report = idle && (debugger_state & DEBUG_ENTER_MASK) == DEBUG_ARMED;
    if (report) debugger_enter_leave(script, 1);
    frame->marker = SCRIPT_FRAME_OWN_RUN;
    vm_starting_frame = frame;
    const uint32_t base = frame->arg_base;
    run_bytecode();
    // Code that ended otherwise than through its frame (damaged code
    // reaching an end opcode) leaves the frame here: it ends now. Values
    // such code left above the arguments go with it.
    const bool frame_left = script_call_frames == frame;
    if (frame_left || vstack_index(vm_sp) > base) vm_unwind_stack(base);
    if (frame_left) script_frame_pop();
    if (report) debugger_enter_leave(script, 0);
  }
  return pending_error.error_count == errors ? 1 : 0;
}

int16_t script_frame_pop() {
  ScriptCallFrame *frame = script_call_frames;
  assert(frame != nullptr);
  vm_pc = frame->return_pc;
  script_call_frames = frame->next;
  int16_t marker = frame->marker;
  if (marker >= SCRIPT_FRAME_INLINE) script_release(&frame->script);
  vm_script = script_call_frames != nullptr ? script_call_frames->script : nullptr;
  if (marker == SCRIPT_FRAME_INLINE) mem_free_and_null(&frame);
  return marker;
}

int script_run_expression(ScriptObject *expression, uint32_t result_index) {
  WorksheetDocument *document = current_document;
  const uint8_t *pc = vm_pc;
  ScriptObject *script = vm_script;
  const uint32_t sp = vstack_index(vm_sp);
  vm_sp = vstack_at(result_index - 1);
  vm_script = expression;
  vm_pc = expression->code;
  clear_extern_slots(expression);
  run_bytecode();
  const uint32_t depth = vstack_index(vm_sp);
  if (depth > result_index) vm_pop_values(vm_sp, depth - result_index, 1);
  vm_sp = vstack_at(sp);
  if (document == nullptr || doc_validate_ptr(&document)) current_document = document;
  vm_pc = pc;
  vm_script = script;
  return depth >= result_index;
}

int script_run_main(ScriptObject *expression) {
  const uint32_t sp = vstack_index(vm_sp);
  if (!script_run_expression(expression, sp + 1)) return 0;
  ValueRecord *value = vstack_at(sp + 1);
  const int truth = val_truth(value) != 0;
  vm_release_value(value);
  return truth;
}

int script_report_runtime_error(const LenString *text, int mode) {
  if (report_to_debugger(text, mode)) return 1;
  if (mode == 1) {
    prefix_line(text);
    report_flush_error();
  }
  return 0;
}
