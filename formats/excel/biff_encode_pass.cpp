// The operator-precedence pass: reads the listed formula token by token
// and writes BIFF tokens in reverse Polish order. Operators, "(" and
// function calls wait on the operator stack; a closing parenthesis counts
// the separators it pops to learn a call's argument count.
#include <cstring>

#include "formats/excel/biff_encode.h"
#include "formats/excel/biff_encode_impl.h"
#include "formula/bytecode.h"
#include "formula/compile_state.h"
#include "formula/lexer.h"
#include "sheet/compile_error_slot.h"

namespace {

// What the previous token was, for the empty arguments of a call.
enum PreviousToken { PREV_OTHER, PREV_SEPARATOR, PREV_CALL_OPENING };

bool is_function_class(int op_class) {
  return op_class >= OPCLASS_FUNCTION_0 && op_class <= OPCLASS_FUNCTION_VARIABLE;
}

bool is_call(int op, int op_class) { return is_function_class(op_class) || op == OP_CALL_EXTERNAL; }

// Operators bind by their precedence level; every other stack entry
// (calls, "(", separators) stops the popping.
int precedence(int op) {
  OpcodeDescriptor d;
  if (!opcode_descriptor(op, &d)) return -1;
  return d.op_class == OPCLASS_BINARY || d.op_class == OPCLASS_PREFIX ? d.flags : -1;
}

// Comparisons, logic, the information functions, now(), rand(), cell()
// and index() make Excel recalculate the formula every time. Page-254
// numbers count by their id (cell() is id 37, isref() id 39); the closing
// parenthesis, base opcode 39, is no such function.
bool sets_always_calc(int op) {
  if (op == OP_CLOSE_PAREN) return false;
  int f = op >= OP_PAGE254_BASE ? op - OP_PAGE254_BASE : op;
  return (f >= OP_AND && f <= OP_NOT_EQUAL) || (f >= OP_ISERR && f <= OP_ISBLANK) || f == 37 ||
         f == 39 || f == OP_NOW || f == OP_RAND || f == OP_COLUMNS || f == OP_ROWS || f == OP_INDEX;
}

bool push_operator(int op) {
  ExcelEncodeState &s = excel_encode;
  if (s.operator_top >= XL_OPERATOR_STACK) {
    s.overflow = true;
    return false;
  }
  s.operators[++s.operator_top] = op;
  return true;
}

bool emit_missing_argument() { return xl_operand_begin() && xl_byte(XT_MISS_ARG); }

// An operator entry leaves the stack: its token becomes one operand made of
// it and the operands it takes. "(" becomes tParen around its one operand.
bool emit_operator(int op) {
  int op_class = opcode_class(op);
  uint16_t at = excel_tokens.length;
  uint32_t mapped = excel_opcode_index(op);
  if (mapped == 0) return false;
  bool written;
  if (op == OP_AND || op == OP_OR) {
    written = xl_func_var(2, static_cast<int>(mapped));
  } else if (op == OP_NOT) {
    written = xl_func(static_cast<int>(mapped));
  } else if (op_class == OPCLASS_BINARY || op_class == OPCLASS_PREFIX ||
             op_class == OPCLASS_OPEN_PAREN) {
    written = xl_byte(static_cast<int>(mapped));
  } else {
    return false;
  }
  return written && xl_fold(op_class == OPCLASS_BINARY ? 2 : 1, at);
}

bool pop_and_emit(int count) {
  ExcelEncodeState &s = excel_encode;
  int op = s.operators[s.operator_top--];
  int op_class = opcode_class(op);
  if (is_call(op, op_class)) {
    return xl_emit_function(op, op_class == OPCLASS_FUNCTION_0 ? 0 : count);
  }
  return emit_operator(op);
}

// An operator or separator: entries that bind at least as tightly leave
// the stack first. A prefix operator has no left operand to take and
// leaves everything in place.
bool operator_token(int op, int op_class, PreviousToken previous) {
  ExcelEncodeState &s = excel_encode;
  bool separator = op == OP_LIST_SEPARATOR;
  if (separator && previous != PREV_OTHER && !emit_missing_argument()) return false;
  int level = precedence(op);
  while (op_class != OPCLASS_PREFIX && s.operator_top > 0) {
    int top = precedence(s.operators[s.operator_top]);
    if (separator ? top <= level : top < level) break;
    if (!pop_and_emit(0)) return false;
  }
  return push_operator(op);
}

// ")" closes the innermost call or "(": the separators popped on the way
// count its arguments; a call closed right after its "(" has none.
bool close_parenthesis(PreviousToken previous) {
  ExcelEncodeState &s = excel_encode;
  if (previous == PREV_SEPARATOR && !emit_missing_argument()) return false;
  int count = previous == PREV_CALL_OPENING ? 0 : 1;
  while (s.operator_top > 0) {
    int op = s.operators[s.operator_top];
    if (op == OP_LIST_SEPARATOR) {
      s.operator_top--;
      count++;
      continue;
    }
    bool closes = op == OP_OPEN_PAREN || is_call(op, opcode_class(op));
    if (!pop_and_emit(count)) return false;
    if (closes) return true;
  }
  return false;  // unbalanced
}

// The "(" that the lexer gives after a function name.
bool read_call_parenthesis() {
  formula_next_token();
  compile_operand_expected = 1;
  return formula_token.kind == OP_OPEN_PAREN;
}

// A function named by ExcelFunctionTable: the call waits on the stack as
// 238; an add-in's tNameX is its first argument, so a separator is pushed
// for it.
bool open_table_call() {
  const ExcelEncodeState &s = excel_encode;
  bool addin = s.calls[s.call_top].index == EXCEL_ADDIN_INDEX;
  return push_operator(OP_CALL_EXTERNAL) && (!addin || push_operator(OP_LIST_SEPARATOR)) &&
         read_call_parenthesis();
}

void reset_state() {
  ExcelEncodeState &s = excel_encode;
  s.operator_top = s.call_top = s.operand_top = 0;
  s.reference_class = false;
  s.overflow = false;
  excel_tokens.length = 0;
  excel_tokens.always_calc = 0;
}

// One token of the pass; false when the formula cannot be expressed.
bool encode_token(PreviousToken previous, PreviousToken *next) {
  const FormulaToken &t = formula_token;
  int op_class = opcode_class(t.kind);
  *next = PREV_OTHER;
  if (op_class == OPCLASS_BINARY || op_class == OPCLASS_PREFIX ||
      op_class == OPCLASS_LIST_SEPARATOR) {
    if (t.kind == OP_LIST_SEPARATOR) *next = PREV_SEPARATOR;
    return operator_token(t.kind, op_class, previous);
  }
  if (is_function_class(op_class)) {
    excel_encode.reference_class = t.kind == OP_CELL_INFO || t.kind == OP_INDEX;
    *next = PREV_CALL_OPENING;
    return push_operator(t.kind) && read_call_parenthesis();
  }
  if (op_class == OPCLASS_OPEN_PAREN) return push_operator(t.kind);
  if (op_class == OPCLASS_CLOSE_PAREN) {
    compile_operand_expected = 0;
    return close_parenthesis(previous);
  }
  if (!xl_emit_operand(op_class)) return false;
  if (op_class == OPCLASS_FUNCTION_COUNTED) {
    *next = PREV_CALL_OPENING;
    return open_table_call();
  }
  compile_operand_expected = 0;
  return true;
}

}  // namespace

int excel_encode_formula() {
  reset_state();
  compile_operand_expected = 1;
  PreviousToken previous = PREV_OTHER;
  for (;;) {
    formula_next_token();
    compile_operand_expected = 1;
    const FormulaToken &t = formula_token;
    if (t.kind == TOKEN_END) {
      if (t.text_length > 0 || compile_error != 0) return 0;  // not recognised
      break;
    }
    if (sets_always_calc(t.kind)) excel_tokens.always_calc = 1;
    PreviousToken next;
    if (!encode_token(previous, &next) || excel_encode.overflow) return 0;
    previous = next;
  }
  ExcelEncodeState &s = excel_encode;
  while (s.operator_top > 0) {
    int op = s.operators[s.operator_top];
    if (op == OP_OPEN_PAREN || is_call(op, opcode_class(op))) return 0;  // never closed
    if (!pop_and_emit(0)) return 0;
  }
  return s.operand_top == 1 && !s.overflow ? 1 : 0;
}
