// The last script file dialog's answer, read by the chosen-file and
// file-type functions; apart from the dialogs, so that code that only
// reads or sets the answer (a save's file-type code) needs no toolkit.
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "foundation/value.h"
#include "shell/window_commands.h"

namespace {

struct ScriptFileAnswer {
  LenString path[PSTR_MAX_LEN + 2];  // empty: none was chosen
  int32_t type;
};
ScriptFileAnswer answer;

}  // namespace

void dialog_file_keep_answer(int accepted, const LenString *path, int chosen_type) {
  answer.path[0] = 0;
  if (accepted) pstr_copy_n(answer.path, path, PSTR_MAX_LEN);
  answer.type = accepted && chosen_type >= 0 ? chosen_type + 1 : 0;
}

const LenString *dialog_file_result() { return answer.path; }

int32_t dialog_file_type() { return answer.type; }

void dialog_file_set_type(int32_t code) { answer.type = code; }

void file_dialog_result(int which, ValueRecord *result) {
  val_clear(result);
  if (which == FILE_RESULT_PATH)
    val_set_string(result, answer.path);
  else
    result->number = answer.type;
}

ValueRecord *file_dialog_result_function(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return nullptr;
  file_dialog_result(opcode - OP_PAGE239_BASE, v);
  return v;
}
