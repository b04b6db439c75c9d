// Running the embedded expression of a command argument on the value
// stack, inside the statement that reads it.
#include "data/messages.h"
#include "formula/arg_encode.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/interpreter.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "script/args.h"
#include "script/args_impl.h"
#include "script/script_events.h"
#include "sheet/document.h"

namespace {

constexpr uint8_t LONG_FORM_MARK = 255;
constexpr uint8_t END_OPCODE = 255;

// Posts an error value's code as the pending error with its message.
void post_error_value(int code) {
  if (code == 0) return;
  if (code < 0) {
    report_error_text(msg_lookup(MSG_NOT_AVAILABLE), code);
  } else {
    report_error(code);
  }
}

}  // namespace

ValueRecord *eval_embedded_expression(const uint8_t **cursor) {
  // The item's extent: the length counts from the length byte (short
  // form) or from the 255 that marks the long form.
  const size_t extent = arg_item_length(*cursor, ARG_KIND_EXPRESSION);
  if (extent == 0) {
    arg_refuse_overrun(cursor);
    return nullptr;
  }
  const uint8_t *length_at = *cursor + 1;
  const size_t header = *length_at == LONG_FORM_MARK ? 3 : 1;
  *cursor += extent;
  if (extent <= 1 + header || (*cursor)[-1] != END_OPCODE) {
    // No code at all, or code that would not stop inside the item.
    report_error(ARGERR_INVALID);
    return nullptr;
  }
  const uint8_t *code = length_at + header;
  // The statement around the item was verified as a whole, not the code
  // inside its arguments: check it before it runs.
  const size_t code_length = static_cast<size_t>(*cursor - code);
  const int fault = bytecode_verify(code, code_length, BYTECODE_FORMULA, nullptr, nullptr);
  if (fault != BYTECODE_OK) {
    if (fault != BYTECODE_NO_MEMORY) report_error(ARGERR_INVALID);
    return nullptr;
  }

  // A temporary call frame, so that a run-time error unwinds to here.
  const uint32_t depth = vstack_index(vm_sp);
  ScriptCallFrame frame{};
  frame.next = script_call_frames;
  frame.script = vm_script;
  frame.return_pc = vm_pc;
  frame.arg_base = depth;
  frame.marker = -1;
  script_call_frames = &frame;
  ScriptObject *saved_script = vm_script;
  const uint8_t *saved_pc = vm_pc;
  const uint8_t *saved_return = vm_return_pc;
  // Statements the run may reach bound their own blocks.
  const uint8_t *saved_block_end = arg_block_end;

  // Run it, keeping the current document unless it was closed.
  vm_pc = code;
  vm_return_pc = nullptr;
  WorksheetDocument *document = current_document;
  run_bytecode();
  if (doc_validate_ptr(&document)) current_document = document;

  // The statement's own state comes back; the callee's procedure return
  // address too, which the run had no business keeping.
  script_call_frames = frame.next;
  vm_script = saved_script;
  vm_pc = saved_pc;
  vm_return_pc = saved_return;
  arg_block_end = saved_block_end;
  vm_sp = vstack_at(depth);
  ValueRecord *result = vm_sp + 1;

  // A reference into a closed document.
  if (result->tag == VAL_REFERENCE && result->ref.document != 0 &&
      val_ref_document(result) == nullptr) {
    val_set_error(result, ARGERR_NO_DOCUMENT);
  }
  // Errors are values only where the caller takes them as data.
  if (result->tag == VAL_ERROR && arg_eval_depth == 0) {
    post_error_value(result->error);
    *result = ValueRecord{};
    return nullptr;
  }
  return result;
}
