/*
 * Lets a script read box_last_result() as an integer on the value stack, through a one-row
 * function table.
 */
#include "shell/message_box_function.h"

#include <iterator>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "foundation/value.h"
#include "shell/message_box.h"

namespace {

ValueRecord *msgboxanswer_builtin(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = vstack_push(top);
  // A failed push is passed on as null, before v is written through.
  if (v == nullptr) return nullptr;
  val_set_int(v, box_last_result());
  return v;
}

const FunctionEntry rows[] = {{OP_MSGBOXANSWER, msgboxanswer_builtin}};

}  // namespace

const FunctionList message_box_function_list = {rows, std::size(rows)};
