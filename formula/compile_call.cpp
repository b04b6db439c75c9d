// Function calls: the argument list, the missing-argument marker, the
// jumps of the conditional function, the solve expression, and calls of
// script procedures and external functions.
#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/compile_impl.h"
#include "formula/lexer.h"
#include "formula/script_symbols.h"
#include "sheet/document.h"
#include "sheet/external_count.h"
#include "sheet/links.h"

namespace {

// The conditional function's jumps: 28 before the second argument, 29
// before the third (and the 28 then lands after the 29). Offsets of the
// displacement fields; -1 when not written.
struct ConditionalJumps {
  long field[2] = {-1, -1};
  int count = 0;
};

void conditional_jump_before(int argument, ConditionalJumps *jumps) {
  if (argument == 1) {
    jumps->field[0] = compile_emit_jump(OP_JUMP_FALSE);
    jumps->count = 1;
  } else if (argument == 2) {
    jumps->field[1] = compile_emit_jump(OP_JUMP);
    jumps->count = 2;
    if (jumps->field[0] >= 0 && jumps->field[1] >= 0) {
      compile_patch_jump(jumps->field[0], static_cast<long>(compile_code_length()));
    }
  }
}

bool is_procedure_call(int op) { return op == OP_CALL || op == OP_CALL_EXTERNAL; }

// Call kinds whose index names an entry of the document's external-name
// table.
bool calls_through_external_table(int call_kind) {
  return call_kind == TOKEN_VAR_EXTERNAL || call_kind == 3 || call_kind == 7;
}

// A script procedure called before its parameter count is known: the call
// fixes it (its definition must then have as many).
void note_procedure_call(ScriptSymbol *procedure, int count) {
  if (procedure->params & SYMBOL_VARIABLE_COUNT) return;  // any count fits
  procedure->params =
      static_cast<uint16_t>((procedure->params & SYMBOL_ATTRIBUTES) | (count & 0xFF));
  procedure->flags |= SYMBOL_CALLED_EARLY;
}

// Registers the external-name entry `index` again with the call's argument
// count. Returns the index the call uses.
int register_external_call(int index, int count) {
  WorksheetDocument *document = current_document;
  int settled = doc_external_settle_count(document, index, count);
  if (settled < 0) set_compile_error(ERR_OUT_OF_MEMORY);
  return settled < 0 ? index : settled;
}

// The operands that end a call of a script procedure or external function:
// the call kind, the index and the opcode that pushes the result.
void emit_procedure_operands(const CallSite *call, int count) {
  int index = call->var_index;
  if (call->min_args != call->max_args) {
    if (call->procedure != nullptr) {
      note_procedure_call(call->procedure, count);
    } else if (current_document != nullptr && calls_through_external_table(call->var_kind)) {
      index = register_external_call(index, count);
    }
  }
  compile_emit_byte(call->var_kind);
  compile_emit_index(index);
  compile_emit_opcode(OP_CALL_RESULT);
}

bool has_count_byte(const CallSite *call) {
  int op_class = opcode_class(call->op);
  return (call->flags & OPFLAG_COUNT_BYTE) || op_class == OPCLASS_FUNCTION_COUNTED ||
         op_class == OPCLASS_FUNCTION_VARIABLE || is_procedure_call(call->op);
}

}  // namespace

int compile_call_args(const CallSite *call) {
  if (compile_error) return compile_error;
  const FormulaToken &t = formula_token;
  formula_next_token();
  Layout after_name = token_layout();
  if (t.kind != OP_OPEN_PAREN) {
    set_compile_error(COMPILE_ERR_NO_PARENTHESIS);
    return compile_error;
  }
  bool conditional = call->op == OP_IF;
  bool solve = call->op == OP_SOLVE;
  ConditionalJumps jumps;
  int count = 0;
  bool last_empty = false;
  for (int i = 0; !compile_error; i++) {
    bool reference_first = i == 0 && (call->flags & OPFLAG_REF_FIRST_ARG);
    if (reference_first) compile_reference_mode++;
    formula_next_token();
    if (reference_first) compile_reference_mode--;
    if (i == 0 && t.kind == OP_CLOSE_PAREN) break;
    if (conditional) conditional_jump_before(i, &jumps);
    if (solve && i == 2) {
      compile_emit_opcode(OP_SOLVE_START);
      compile_inside_solve = 1;
    }
    last_empty = call->max_args > 1 && t.kind == OP_LIST_SEPARATOR;
    if (last_empty) {
      emit_layout(token_layout());
      compile_emit_opcode(OP_MISSING_ARG);
    } else if (parse_expression(0)) {
      break;
    }
    count++;
    if (count > call->max_args || t.kind != OP_LIST_SEPARATOR) break;
  }

  // The last required argument may be left out: a missing-argument marker
  // stands for it, with the layout before ")". Not the expression of solve,
  // which runs only behind its start instruction.
  Layout before_close = token_layout();
  if (!compile_error && call->min_args > 1 && t.kind == OP_CLOSE_PAREN && !last_empty &&
      count == call->min_args - 1 && !solve) {
    if (conditional) conditional_jump_before(count, &jumps);
    emit_layout(before_close);
    compile_emit_opcode(OP_MISSING_ARG);
    count++;
    before_close = Layout{0, 0};
  }
  if (solve) compile_inside_solve = 0;
  if (!compile_error) {
    if (count < call->min_args || count > call->max_args) {
      set_compile_error(COMPILE_ERR_ARGUMENT_COUNT);
    } else if (t.kind != OP_CLOSE_PAREN) {
      set_compile_error(COMPILE_ERR_CLOSE_EXPECTED);
    }
  }
  if (compile_error) return compile_error;

  emit_layout(Layout{call->blanks, call->line_breaks});
  compile_emit_opcode(call->op);
  if (has_count_byte(call)) compile_emit_byte(count);
  if (is_procedure_call(call->op)) emit_procedure_operands(call, count);
  emit_marked_layout(OP_LAYOUT_BEFORE_CLOSE, before_close.blanks, before_close.line_breaks);
  emit_marked_layout(OP_LAYOUT_AFTER_NAME, after_name.blanks, after_name.line_breaks);
  if (conditional && jumps.count > 0 && jumps.field[jumps.count - 1] >= 0 && !compile_error) {
    compile_patch_jump(jumps.field[jumps.count - 1], static_cast<long>(compile_code_length()));
  }
  return compile_error;
}
