#include "formula/interpreter.h"

#include <cmath>
#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/fn_finance.h"
#include "formula/function_table.h"
#include "formula/pages.h"
#include "formula/ref_operands.h"
#include "formula/value_ref.h"
#include "formula/vm_math.h"
#include "foundation/byteorder.h"
#include "foundation/value.h"
#include "script/script_events.h"
#include "sheet/document.h"
#include "shell/event_loop.h"

int16_t vm_call_count = -1;

namespace {

// Unit suffixes 63 to 72, in pairs: the factor into twips.
constexpr double unit_factors[] = {1440, 1.44, 20, 2, 1440 / 25.4};

double read_double(const uint8_t *p) {
  uint64_t bits = le_get_u64(p);
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The state of one run: the code position, the stack top (as a pointer;
// refreshed after anything that may move the stack) and the entry the run
// started at, as an index.
struct Run {
  const uint8_t *pc;
  ValueRecord *sp;
  uint32_t start;
};

// Releases every entry the run pushed above its result and makes the
// result `code` (no entry at all when even the result slot cannot be had).
void end_with_error(Run *run, int code) {
  ValueRecord *result = vstack_at(run->start + 1);
  if (run->sp > result) vm_pop_values(run->sp, static_cast<uint32_t>(run->sp - result), 1);
  if (run->sp >= result) {
    vm_release_value(result);
  } else {
    result = vstack_push(vstack_at(run->start));
    if (result == nullptr) {
      vm_sp = run->sp;
      return;
    }
  }
  val_set_error(result, code);
  vm_sp = run->sp = result;
}

// A checked push: the new top, or null when the stack is full (the run
// then ends with error 21).
ValueRecord *push(Run *run) {
  ValueRecord *top = vstack_push(run->sp);
  if (top != nullptr) run->sp = top;
  return top;
}

// Pops the top entry, releasing it.
void pop(Run *run) { run->sp = vm_pop_values(run->sp, 1, 1) - 1; }

// A result number: finite or error 12, flags cleared.
void set_number(ValueRecord *v, double x) {
  v->flags = 0;
  val_set_real(v, x);
}

// Both operands as numbers into *a and *b; 0 with the error in `left`.
int fetch_two(ValueRecord *left, double *a, double *b) {
  if (left[0].tag == VAL_NUMBER && left[1].tag == VAL_NUMBER) {
    *a = left[0].number;
    *b = left[1].number;
    return 1;
  }
  if (!val_fetch_numbers(left, 2)) return 0;
  *a = vm_num_args[0];
  *b = vm_num_args[1];
  return 1;
}

// 42..49: the arithmetic of `left` and b.
void arithmetic(ValueRecord *left, int op, double a, double b) {
  switch (op) {
    case 0: set_number(left, a + b); break;
    case 1: set_number(left, a - b); break;
    case 2: set_number(left, a * b); break;
    default:
      // No infinity is ever produced: a zero divisor is error 9.
      if (real_sign(b) == 0) {
        val_set_error(left, VMERR_DIVIDE_BY_ZERO);
      } else {
        set_number(left, a / b);
      }
  }
}

// 27, 238 and 242 to 253 run only as statements of scripts.
bool is_statement(int op) {
  return op == OP_CALL || op == OP_CALL_EXTERNAL || (op >= OP_STMT_JUMP_FALSE && op <= OP_STATEMENT);
}

// The normal end: entries above the result are released; a result that
// is not a finite number becomes error 12.
void finish(Run *run) {
  ValueRecord *result = vstack_at(run->start + 1);
  if (run->sp < result) {
    end_with_error(run, VALERR_INVALID);
    return;
  }
  if (run->sp > result) vm_pop_values(run->sp, static_cast<uint32_t>(run->sp - result), 1);
  if (result->tag == VAL_NUMBER && !std::isfinite(result->number)) {
    val_set_error(result, VALERR_INVALID);
  }
  vm_sp = run->sp = result;
}

// An unavailable function (error 35) ends the run with that error. Inside
// a script call it also raises the interrupt, so that the whole script
// stops as it does for the interrupt key.
void end_unavailable(Run *run) {
  if (script_call_frames != nullptr) {
    interrupt_flag = 1;
    vm_set_result(VMERR_UNAVAILABLE);
  }
  end_with_error(run, VMERR_UNAVAILABLE);
}

}  // namespace

void run_bytecode() {
  Run run{vm_pc, vm_sp, vstack_index(vm_sp)};
  vm_call_count = -1;
  for (;;) {
    int op = *run.pc++;
    ValueRecord *top = run.sp;
    switch (op) {
      // Operands: push one value.
      case OP_CELL:
      case OP_CELL + 1:
      case OP_CELL + 2:
      case OP_CELL + 3:
      case OP_LINK_CELL:
      case OP_LINK_CELL + 1:
      case OP_LINK_CELL + 2:
      case OP_LINK_CELL + 3: {
        if (push(&run) == nullptr) return end_with_error(&run, VALERR_NOT_PROVIDED);
        WorksheetDocument *document = current_document;
        int sheet = current_sheet;
        int absolute = op - OP_CELL;
        if (op >= OP_LINK_CELL) {
          document = vm_link_document(*run.pc++);
          sheet = -2;
          absolute = op - OP_LINK_CELL;
        }
        int row, column;
        vm_read_cell_operand(&run.pc, absolute, &row, &column);
        vm_push_cell_value(run.sp, document, sheet, row, column);
        break;
      }
      case OP_NUMBER:
        if (push(&run) == nullptr) return end_with_error(&run, VALERR_NOT_PROVIDED);
        val_set_real(run.sp, read_double(run.pc));  // a stored NaN is error 12
        run.pc += 8;
        break;
      case OP_TEXT:
        if (push(&run) == nullptr) return end_with_error(&run, VALERR_NOT_PROVIDED);
        val_set_string(run.sp, run.pc);
        run.pc += 1 + run.pc[0];
        break;
      case OP_VARIABLE:
        if (push(&run) == nullptr) return end_with_error(&run, VALERR_NOT_PROVIDED);
        vm_push_variable(run.sp, &run.pc);
        break;
      case OP_FALSE:
      case OP_TRUE:
        if (push(&run) == nullptr) return end_with_error(&run, VALERR_NOT_PROVIDED);
        run.sp->number = op - OP_FALSE;
        break;
      case OP_E:
      case OP_PI:
        if (push(&run) == nullptr) return end_with_error(&run, VALERR_NOT_PROVIDED);
        run.sp->number = op == OP_E ? 2.718281828459045 : 3.141592653589793;
        break;
      case OP_DELETED_REF:
        if (push(&run) == nullptr) return end_with_error(&run, VALERR_NOT_PROVIDED);
        val_set_error(run.sp, 7);
        run.pc += run.pc[0];
        break;

      // Arithmetic: the right operand is popped, the result replaces the left.
      case OP_ADD_IMMEDIATE:
      case OP_ADD_IMMEDIATE + 1:
      case OP_ADD_IMMEDIATE + 2:
      case OP_DIVIDE_IMMEDIATE: {
        double b = read_double(run.pc);
        run.pc += 8;
        double a;
        if (top->tag == VAL_NUMBER) {
          a = top->number;
        } else if (val_fetch_numbers(top, 1)) {
          a = vm_num_args[0];
        } else {
          break;
        }
        arithmetic(top, op - OP_ADD_IMMEDIATE, a, b);
        break;
      }
      case OP_ADD:
      case OP_SUBTRACT:
      case OP_MULTIPLY:
      case OP_DIVIDE:
      case 105: {
        ValueRecord *left = top - 1;
        double a, b;
        if (fetch_two(left, &a, &b)) arithmetic(left, op == 105 ? 0 : op - OP_ADD, a, b);
        pop(&run);
        break;
      }
      case OP_POWER: {
        ValueRecord *left = top - 1;
        double a, b;
        if (fetch_two(left, &a, &b)) {
          double x;
          math_pow(&a, &b, &x);
          set_number(left, x);
        }
        pop(&run);
        break;
      }
      case OP_NEGATE:
        // Only a number is negated; texts and errors stay.
        if (top->tag == VAL_NUMBER && top->number != 0) {
          top->number = -top->number;
          top->flags = 0;
        }
        break;
      case OP_UNARY_PLUS:
        break;

      // Truths: 1 or 0 in the left entry; an error there stays.
      case OP_AND:
      case OP_OR: {
        ValueRecord *left = top - 1;
        int a = val_truth(left) != 0;
        if (left->tag != VAL_ERROR) {
          int b = val_truth(top) != 0;
          if (top->tag == VAL_ERROR) {
            *left = *top;
          } else {
            set_number(left, op == OP_AND ? (a && b) : (a || b));
          }
        }
        pop(&run);
        break;
      }
      case OP_NOT: {
        int truth = val_truth(top);
        if (top->tag != VAL_ERROR) set_number(top, truth == 0);
        break;
      }
      case OP_EQUAL:
      case OP_EQUAL + 1:
      case OP_EQUAL + 2:
      case OP_EQUAL + 3:
      case OP_EQUAL + 4:
      case OP_NOT_EQUAL: {
        ValueRecord *left = top - 1;
        int order = val_compare(left);
        if (left->tag != VAL_ERROR) {
          if (left->tag == VAL_HEAP_TEXT) string_heap_release(left->heap_offset);
          bool truth = false;
          switch (op - OP_EQUAL) {
            case 0: truth = order == 0; break;
            case 1: truth = order > 0; break;
            case 2: truth = order >= 0; break;
            case 3: truth = order < 0; break;
            case 4: truth = order <= 0; break;
            default: truth = order != 0; break;
          }
          val_clear(left);
          left->number = truth;
        }
        pop(&run);
        break;
      }
      case OP_UNIT_FIRST:
      case OP_UNIT_FIRST + 1:
      case OP_UNIT_FIRST + 2:
      case OP_UNIT_FIRST + 3:
      case OP_UNIT_FIRST + 4:
      case OP_UNIT_FIRST + 5:
      case OP_UNIT_FIRST + 6:
      case OP_UNIT_FIRST + 7:
      case OP_UNIT_FIRST + 8:
      case OP_UNIT_LAST:
        if (val_fetch_numbers(top, 1)) {
          set_number(top, vm_num_args[0] * unit_factors[(op - OP_UNIT_FIRST) / 2]);
        }
        break;

      // Jumps inside expressions: relative to the displacement field.
      case OP_JUMP_FALSE: {
        int truth = val_truth(top);
        pop(&run);
        if (truth == 0) {
          run.pc += static_cast<int16_t>(le_get_u16(run.pc));
        } else {
          run.pc += 2;
        }
        break;
      }
      case OP_JUMP:
        run.pc += static_cast<int16_t>(le_get_u16(run.pc));
        break;

      // Layout and markers: nothing to run.
      case OP_BLANK:
      case OP_LINE_BREAK:
      case OP_LIST_SEPARATOR:
      case OP_PARENTHESISED:
      case OP_OPEN_PAREN:
      case OP_CLOSE_PAREN:
      case OP_LAYOUT_BEFORE_CLOSE:
      case OP_LAYOUT_AFTER_NAME:
      case OP_IF:  // its jumps have chosen the branch
      case OP_BLANKS:
      case OP_LINE_BREAKS:
      case OP_COMMENT:
        run.pc += bytecode_instruction_size(run.pc - 1) - 1;
        break;

      // The end of a solve expression: its value is the result.
      case OP_SOLVE:
        vm_solve_end = run.pc;
        vm_sp = run.sp;
        return;
      case OP_INVALID:
        return end_with_error(&run, VMERR_UNAVAILABLE);
      case OP_ERROR_97:
        vm_release_value(top);
        val_set_error(top, 97);
        run.pc += run.pc[0] + 1;
        break;

      // Function pages.
      case OP_PAGE254:
      case OP_PAGE241:
      case OP_PAGE240:
      case OP_PAGE239: {
        vm_sp = run.sp;
        ValueRecord *result;
        if (op == OP_PAGE254) {
          result = dispatch_function(run.sp, &run.pc);
        } else if (op == OP_PAGE241) {
          result = dispatch_db_function(run.sp, &run.pc);
        } else {
          // Chart functions and the extended functions are not provided by
          // this build.
          int id = op == OP_PAGE239 ? le_get_u16(run.pc) : run.pc[0];
          run.pc += op == OP_PAGE239 ? 2 : 1;
          int base = op == OP_PAGE239 ? OP_PAGE239_BASE : OP_PAGE240_BASE;
          result = vm_unsupported_function(run.sp, base + id, &run.pc);
        }
        if (result == nullptr) return end_with_error(&run, VALERR_NOT_PROVIDED);
        run.sp = result;
        if (op != OP_PAGE239 && run.sp->tag == VAL_ERROR && run.sp->error == VMERR_UNAVAILABLE) {
          return end_unavailable(&run);
        }
        break;
      }

      case OP_END:
        vm_pc = run.pc - 1;
        vm_sp = run.sp;
        return finish(&run);

      default: {
        vm_sp = run.sp;
        RefOperandLoader loader = vm_reference_loader(op);
        if (loader != nullptr) {
          if (push(&run) == nullptr) return end_with_error(&run, VALERR_NOT_PROVIDED);
          vm_sp = run.sp;
          run.sp = loader(run.sp, &run.pc, op);
          break;
        }
        if (is_statement(op)) return end_unavailable(&run);
        FunctionHandler handler = function_table_handler(op);
        ValueRecord *result = handler != nullptr ? handler(run.sp, &run.pc, op)
                                                 : vm_unsupported_function(run.sp, op, &run.pc);
        if (result == nullptr) return end_with_error(&run, VALERR_NOT_PROVIDED);
        run.sp = result;
        break;
      }
    }
  }
}
