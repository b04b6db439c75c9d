#include "formula/interpreter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/extended_dispatch.h"
#include "formula/fn_finance.h"
#include "formula/function_table.h"
#include "formula/pages.h"
#include "formula/range_cells.h"
#include "formula/ref_operands.h"
#include "formula/value_ref.h"
#include "formula/vm_math.h"
#include "formula/vm_run_impl.h"
#include "formula/vm_statements.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/value.h"
#include "script/script_call.h"
#include "sheet/document.h"
#include "sheet/user_hooks.h"

int16_t vm_call_count = -1;
int vm_run_depth;

namespace {

// Unit suffixes 63 to 72, in pairs: the factor into twips.
constexpr double unit_factors[] = {1440, 1.44, 20, 2, 1440 / 25.4};

double read_double(const uint8_t *p) {
  uint64_t bits = le_get_u64(p);
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

using Run = VmRun;

// Releases every entry the run pushed above its result and makes the
// result `code` (no entry at all when even the result slot cannot be had).
void end_with_error(Run *run, int code) {
  // A script run takes its call frames down first, as an interrupt does.
  while (vm_run_has_frames(run)) {
    vm_set_result(static_cast<int16_t>(code));
    if (vm_unwind(run) == VM_RUN_ENDED) return;
  }
  ValueRecord *result = vstack_at(run->start + 1);
  if (run->sp > result) vm_pop_to(run, run->start + 1);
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

// The values an operator takes, by opcode (0: none, or not an operator).
constexpr auto operator_operands = [] {
  std::array<uint8_t, 256> n{};
  for (int op = OP_ADD_IMMEDIATE; op <= OP_DIVIDE_IMMEDIATE; op++) n[op] = 1;
  for (int op = OP_ADD; op <= OP_DIVIDE; op++) n[op] = 2;
  for (int op = OP_POWER; op <= OP_OR; op++) n[op] = 2;
  for (int op = OP_EQUAL; op <= OP_NOT_EQUAL; op++) n[op] = 2;
  for (int op = OP_UNIT_FIRST; op <= OP_UNIT_LAST; op++) n[op] = 1;
  n[OP_ADDDAYS] = 2;
  n[OP_NEGATE] = n[OP_NOT] = n[OP_JUMP_FALSE] = n[OP_ERROR_97] = 1;
  return n;
}();

// The second line behind the verifier: whether fewer than n values lie
// above the run's start and the current procedure's frame. Verified code
// never comes short; code that does ends its run with error 12.
bool operands_missing(const Run *run, int n) {
  uint32_t floor = std::max(run->start, vstack_index(vm_frame));
  return vstack_index(run->sp) < floor + static_cast<uint32_t>(n);
}

// The same for the function, call or statement whose opcode starts at `at`.
// Verified code is trusted while it runs itself; a script procedure it
// calls runs in the same loop and is checked.
bool arguments_missing(const Run *run, const uint8_t *at) {
  if (run->verified && !vm_run_has_frames(run)) return false;
  return operands_missing(run, bytecode_pops(at));
}

// A checked push: the new top, or null when the stack is full (the run
// then ends with error 21).
ValueRecord *push(Run *run) {
  ValueRecord *top = vstack_push(run->sp);
  if (top != nullptr) run->sp = top;
  return top;
}

// Pops the top entry, releasing it. A number, the usual operand, holds
// nothing to release.
void pop(Run *run) {
  if (run->sp->tag == VAL_NUMBER) {
    std::memset(run->sp, 0, sizeof *run->sp);
    run->sp--;
    return;
  }
  run->sp = vm_pop_values(run->sp, 1, 1) - 1;
}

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
    case 0:
      set_number(left, a + b);
      break;
    case 1:
      set_number(left, a - b);
      break;
    case 2:
      set_number(left, a * b);
      break;
    default:
      // No infinity is ever produced: a zero divisor is error 9.
      if (real_sign(b) == 0) {
        val_set_error(left, VMERR_DIVIDE_BY_ZERO);
      } else {
        set_number(left, a / b);
      }
  }
}

// Takes the jump whose displacement is at the code position. A jump back
// polls for the interrupt, as the conditions of compiled loops do, so that
// a loop of bare jumps in damaged code can still be stopped.
VmStep jump(Run *run) {
  const int16_t displacement = static_cast<int16_t>(le_get_u16(run->pc));
  run->pc += displacement;
  if (displacement >= 0) return VM_RUN_GOES_ON;
  vm_sp = run->sp;
  return vm_poll(run);
}

// 27, 238 and 242 to 253 run only as statements of scripts.
bool is_statement(int op) {
  return op == OP_CALL || op == OP_CALL_EXTERNAL ||
         (op >= OP_STMT_JUMP_FALSE && op <= OP_STATEMENT);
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
// stops as it does for the interrupt key; a run with call frames of its
// own unwinds them at once.
VmStep end_unavailable(Run *run) {
  if (script_call_frames != nullptr) {
    user_hooks.raise_interrupt();
    vm_set_result(VMERR_UNAVAILABLE);
    if (vm_run_has_frames(run)) return vm_poll(run);
  }
  end_with_error(run, VMERR_UNAVAILABLE);
  return VM_RUN_ENDED;
}

// The statement, flow and call opcodes.
VmStep run_statement_opcode(Run *run, int op) {
  switch (op) {
    case OP_STATEMENT:
    case OP_LONG_STATEMENT:
      return vm_run_statement(run, op);
    case OP_STMT_JUMP_FALSE:
    case OP_STORE:
    case OP_LOOP_TEST:
    case OP_DUP:
    case OP_DISCARD:
      return vm_run_flow(run, op);
    case OP_CALL:
    case OP_CALL_EXTERNAL:
      return vm_run_call(run, op);
    case OP_CALL_RESULT:
      return vm_push_result(run);
    case OP_ENTRY:
      return vm_procedure_entry(run);
    case OP_RETURN_VALUE:
      return vm_return(run, 1);
    case OP_RETURN:
      return vm_return(run, 0);
    default:
      return vm_unwind(run);  // OP_END_RUN
  }
}

// Statements and flow need a running script; a call and the fetch of its
// result run in any code (a cell formula may call an external function).
bool needs_script(int op) {
  return op != OP_CALL && op != OP_CALL_EXTERNAL && op != OP_CALL_RESULT;
}

void run_loop(Run *run_state) {
  Run &run = *run_state;
  for (;;) {
    int op = *run.pc++;
    ValueRecord *top = run.sp;
    if (operator_operands[op] != 0 && operands_missing(run_state, operator_operands[op])) {
      return end_with_error(run_state, VALERR_INVALID);
    }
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
        if (push(run_state) == nullptr) return end_with_error(run_state, VALERR_OUT_OF_MEMORY);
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
        if (!vm_load_number_cell(document, sheet, row, column, run.sp)) {
          vm_push_cell_value(run.sp, document, sheet, row, column);
        }
        break;
      }
      case OP_NUMBER:
        if (push(run_state) == nullptr) return end_with_error(run_state, VALERR_OUT_OF_MEMORY);
        val_set_real(run.sp, read_double(run.pc));  // a stored NaN is error 12
        run.pc += 8;
        break;
      case OP_TEXT:
        if (push(run_state) == nullptr) return end_with_error(run_state, VALERR_OUT_OF_MEMORY);
        val_set_string(run.sp, run.pc);
        run.pc += 1 + run.pc[0];
        break;
      case OP_VARIABLE:
        if (push(run_state) == nullptr) return end_with_error(run_state, VALERR_OUT_OF_MEMORY);
        vm_push_variable(run.sp, &run.pc);
        break;
      case OP_FALSE:
      case OP_TRUE:
        if (push(run_state) == nullptr) return end_with_error(run_state, VALERR_OUT_OF_MEMORY);
        run.sp->number = op - OP_FALSE;
        break;
      case OP_E:
      case OP_PI:
        if (push(run_state) == nullptr) return end_with_error(run_state, VALERR_OUT_OF_MEMORY);
        run.sp->number = op == OP_E ? 2.718281828459045 : 3.141592653589793;
        break;
      case OP_DELETED_REF:
        if (push(run_state) == nullptr) return end_with_error(run_state, VALERR_OUT_OF_MEMORY);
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
      case OP_ADDDAYS: {
        ValueRecord *left = top - 1;
        double a, b;
        if (fetch_two(left, &a, &b)) arithmetic(left, op == OP_ADDDAYS ? 0 : op - OP_ADD, a, b);
        pop(run_state);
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
        pop(run_state);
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
        pop(run_state);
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
            case 0:
              truth = order == 0;
              break;
            case 1:
              truth = order > 0;
              break;
            case 2:
              truth = order >= 0;
              break;
            case 3:
              truth = order < 0;
              break;
            case 4:
              truth = order <= 0;
              break;
            default:
              truth = order != 0;
              break;
          }
          val_clear(left);
          left->number = truth;
        }
        pop(run_state);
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
        pop(run_state);
        if (truth == 0) {
          // A conditional without an else part is then 0, as a false
          // comparison is; its then-part would have left the value.
          const uint8_t *target = run.pc + static_cast<int16_t>(le_get_u16(run.pc));
          if (bytecode_skips_conditional(run.pc + 2, target) && push(run_state) == nullptr) {
            return end_with_error(run_state, VALERR_OUT_OF_MEMORY);
          }
          if (jump(run_state) == VM_RUN_ENDED) return;
        } else {
          run.pc += 2;
        }
        break;
      }
      case OP_JUMP:
        if (jump(run_state) == VM_RUN_ENDED) return;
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
        if (end_unavailable(run_state) == VM_RUN_ENDED) return;
        break;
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
        if (arguments_missing(run_state, run.pc - 1)) {
          return end_with_error(run_state, VALERR_INVALID);
        }
        vm_sp = run.sp;
        ValueRecord *result;
        const int page239_id = op == OP_PAGE239 ? static_cast<int16_t>(le_get_u16(run.pc)) : -1;
        // A failed element store posts its error: the script stops there.
        const bool array_store =
            op == OP_PAGE254 && run.pc[0] == static_cast<int>(OP_ARRAY_STORE) - OP_PAGE254_BASE;
        const int32_t posted = pending_error.error_count;
        if (op == OP_PAGE254) {
          result = dispatch_function(run.sp, &run.pc);
        } else if (op == OP_PAGE241) {
          result = dispatch_db_function(run.sp, &run.pc);
        } else if (op == OP_PAGE239) {
          result = dispatch_extended_function(run.sp, &run.pc);
        } else {
          // Chart functions run where a module provides them, and are "not
          // provided" otherwise.
          const int opcode = OP_PAGE240_BASE + *run.pc++;
          FunctionHandler handler = function_table_handler(opcode);
          result = handler != nullptr ? handler(run.sp, &run.pc, opcode)
                                      : vm_unsupported_function(run.sp, opcode, &run.pc);
        }
        if (result == nullptr) return end_with_error(run_state, VALERR_OUT_OF_MEMORY);
        run.sp = result;
        if (array_store && pending_error.error_count != posted) {
          vm_sp = run.sp;
          if (vm_store_failed(run_state) == VM_RUN_ENDED) return;
          break;
        }
        if (run.sp->tag == VAL_ERROR) {
          if (page239_id == EXTENDED_EVALUATE_TEXT) {
            // The text evaluation has reported its error itself.
            if (run.remembered_error == 0) run.remembered_error = run.sp->error;
          } else if (run.sp->error == VMERR_UNAVAILABLE) {
            if (end_unavailable(run_state) == VM_RUN_ENDED) return;
          }
        }
        break;
      }

      case OP_END:
        vm_pc = run.pc - 1;
        vm_sp = run.sp;
        return finish(run_state);

      default: {
        vm_sp = run.sp;
        RefOperandLoader loader = vm_reference_loader(op);
        if (loader != nullptr) {
          if (push(run_state) == nullptr) return end_with_error(run_state, VALERR_OUT_OF_MEMORY);
          vm_sp = run.sp;
          run.sp = loader(run.sp, &run.pc, op);
          break;
        }
        if (arguments_missing(run_state, run.pc - 1)) {
          return end_with_error(run_state, VALERR_INVALID);
        }
        if (is_statement(op)) {
          if (needs_script(op) && script_call_frames == nullptr) {
            if (end_unavailable(run_state) == VM_RUN_ENDED) return;
            break;
          }
          vm_sp = run.sp;
          if (run_statement_opcode(run_state, op) == VM_RUN_ENDED) return;
          break;
        }
        FunctionHandler handler = function_table_handler(op);
        ValueRecord *result = handler != nullptr ? handler(run.sp, &run.pc, op)
                                                 : vm_unsupported_function(run.sp, op, &run.pc);
        if (result == nullptr) return end_with_error(run_state, VALERR_OUT_OF_MEMORY);
        run.sp = result;
        break;
      }
    }
  }
}

// Runs the code at vm_pc as run_bytecode does; `verified`: the code passed
// the verifier when it was stored.
void run_code(bool verified) {
  Run run{vm_pc, vm_sp, vstack_index(vm_sp), 0, script_call_frames, verified};
  // A run that script_call started owns the frame it pushed.
  if (vm_starting_frame != nullptr && vm_starting_frame == script_call_frames) {
    run.outer_frames = vm_starting_frame->next;
  }
  vm_starting_frame = nullptr;
  vm_call_count = -1;
  if (vm_run_depth >= VM_RUN_DEPTH_LIMIT) {
    mem_report_out_of_memory();
    return end_with_error(&run, ERR_OUT_OF_MEMORY);
  }
  vm_run_depth++;
  run_loop(&run);
  vm_run_depth--;
}

}  // namespace

void run_bytecode() { run_code(false); }

ValueRecord *run_formula_code(const uint8_t *code) {
  if (!vstack_reserve(2) || vstack_push(vm_sp) == nullptr) return nullptr;
  const uint32_t base = vstack_index(vm_sp);
  const uint8_t *const saved_pc = vm_pc;
  vm_pc = code;
  run_code(true);
  vm_pc = saved_pc;
  vm_sp = vstack_at(base);
  return vstack_at(base + 1);
}
