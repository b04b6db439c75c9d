#include "formula/fn_finance.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <iterator>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/interpreter.h"
#include "formula/range_cells.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/reference.h"

int32_t vm_cashflow_count;
double vm_solve_target;
double vm_solve_x;
const uint8_t *vm_solve_code;
const uint8_t *vm_solve_end;

namespace {

constexpr double SECANT_AGREE = 1e-8;
constexpr double SECANT_ZERO = 1e-7;
constexpr double SECANT_WIDEN = 1.1;
constexpr double LOAN_RATE_START = 0.01;
constexpr double LOAN_RATE_SECOND = 0.011;
constexpr double BOND_YIELD_STEP = 0.001;
constexpr double IRR_SECOND_GUESS = 0.1;
// x * z / y at or above this means the loan is never repaid.
constexpr double REPAY_LIMIT = 0.999999999999;
constexpr int16_t ERROR_NO_CONVERGENCE = 24;

double natural_log(double x) {
  double out;
  math_log_or_log10(&x, 1, &out);
  return out;
}

double power(double x, double y) {
  double out;
  math_pow(&x, &y, &out);
  return out;
}

// Pops the arguments above `first` (argc in all) and gives `first`.
ValueRecord *pop_above_first(ValueRecord *top, int argc) {
  if (argc > 1) vm_pop_values(top, static_cast<uint32_t>(argc - 1), 1);
  return top - (argc - 1);
}

// The arguments of the solved function in progress. Solved functions do
// not nest inside one another except through the solve operator, which
// keeps its own state in the vm_solve_ globals.
struct SolvedCall {
  double principal, payment, periods;           // loan rate
  double price, face, coupon, years, per_year;  // bond yield
  uint32_t first_cashflow;                      // stack index, NPV and IRR
  int16_t cashflow_error;                       // first error met, 0 none
};
SolvedCall solved;

double loan_rate_residual(double rate) {
  return (solved.payment - fin_payment(solved.principal, rate, solved.periods)) / solved.payment;
}

double bond_yield_residual(double yield) {
  return (solved.price -
          bond_price_at(yield, solved.face, solved.coupon, solved.years, solved.per_year)) /
         solved.price;
}

// Net present value accumulation over the cash flows.
struct NpvSum {
  double factor;  // the discount of the next cash flow
  double growth;  // 1 + rate
  double sum;
};

void npv_take(NpvSum *npv, double flow) {
  npv->sum += flow / npv->factor;
  npv->factor *= npv->growth;
}

void npv_take_cell(ValueRecord *value, void *context) {
  auto *npv = static_cast<NpvSum *>(context);
  double flow = 0;
  if (value->tag == VAL_NUMBER) {
    flow = value->number;
  } else if (value->tag == VAL_ERROR && solved.cashflow_error == 0) {
    solved.cashflow_error = value->error;
  }
  npv_take(npv, flow);
}

// Net present value at `rate` of the vm_cashflow_count arguments from
// solved.first_cashflow on, as prepared by prepare_cashflows: numbers,
// errors and proper references.
double fin_npv(double rate) {
  NpvSum npv = {1 + rate, 1 + rate, 0};
  solved.cashflow_error = 0;
  for (int32_t k = 0; k < vm_cashflow_count; k++) {
    ValueRecord *arg = vstack_at(solved.first_cashflow + static_cast<uint32_t>(k));
    switch (arg->tag) {
      case VAL_REFERENCE: {
        RangeRef range;
        val_reference_range(arg, &range);
        vm_for_each_range_cell(&range, npv_take_cell, &npv);
        break;
      }
      case VAL_ERROR:
        if (solved.cashflow_error == 0) solved.cashflow_error = arg->error;
        npv_take(&npv, 0);
        break;
      default:
        npv_take(&npv, arg->number);
    }
  }
  return npv.sum;
}

// A text cash flow that names a range (a reference text or a defined
// name) becomes that reference. The text is parsed in a scratch entry
// above the stack top, since a name may run code above the value it
// parses. 1 when it became a reference.
int text_to_reference(uint32_t arg_index, uint32_t top_index) {
  ValueRecord *scratch = vstack_push(vstack_at(top_index));
  if (scratch == nullptr) return 0;
  uint32_t scratch_index = vstack_index(scratch);
  *scratch = *vstack_at(arg_index);  // borrows the heap text
  int converted = val_to_reference(scratch);
  scratch = vstack_at(scratch_index);
  ValueRecord *arg = vstack_at(arg_index);
  if (converted) {
    vm_release_value(arg);
    *arg = *scratch;
  }
  std::memset(scratch, 0, sizeof *scratch);
  return converted;
}

// Makes every cash-flow argument a number, an error or a proper reference.
// Taken last to first: releasing a text lowers the heap's mark past the
// texts of the arguments after it, which are done by then.
void prepare_cashflows(uint32_t first_index, uint32_t top_index) {
  for (int32_t k = vm_cashflow_count - 1; k >= 0; k--) {
    uint32_t index = first_index + static_cast<uint32_t>(k);
    ValueRecord *arg = vstack_at(index);
    if (arg->tag == VAL_HEAP_TEXT && text_to_reference(index, top_index)) continue;
    arg = vstack_at(index);
    if (arg->tag == VAL_REFERENCE || arg->tag == VAL_LOCAL_REFERENCE) {
      if (!val_to_reference(arg)) {
        vm_release_value(arg);
        val_set_error(arg, VALERR_NO_DOCUMENT);
      }
    } else if (arg->tag != VAL_ERROR) {
      val_fetch_numbers(arg, 1);
    }
  }
}

// The byte after the opcode 156 that closes the solve expression starting
// at `code` (verified code: 30 and 156 pair up).
const uint8_t *solve_expression_end(const uint8_t *code) {
  int depth = 0;
  const uint8_t *p = code;
  for (;;) {
    int op = 0;
    opcode_read(p, 3, &op);
    size_t size = bytecode_instruction_size(p);
    p += size;
    if (op == OP_SOLVE_START) depth++;
    if (op == OP_SOLVE && depth-- == 0) return p;
  }
}

// Where the solve operator's result lies, and the stack top when it was
// called (stack indices: the stack may move while the expression runs).
uint32_t solve_result_index;
uint32_t solve_top_index;

double vm_solve_residual(double x) {
  vm_solve_x = x;
  CurrentCellGuard saved_cell;
  const uint8_t *saved_pc = vm_pc;
  vm_pc = vm_solve_code;
  vm_sp = vstack_at(solve_result_index - 1);
  run_bytecode();
  vm_sp = vstack_at(solve_top_index);
  vm_pc = saved_pc;
  saved_cell.restore();
  ValueRecord *value = vstack_at(solve_result_index);
  double residual = 1;
  if (value->tag == VAL_NUMBER || value->tag == VAL_EMPTY) {
    double got = value->tag == VAL_NUMBER ? value->number : 0;
    residual = vm_solve_target - got;
    if (vm_solve_target != 0) residual /= vm_solve_target;
  }
  vm_release_value(value);
  std::memset(value, 0, sizeof *value);
  return residual;
}

// cterm to term: 0 with the error in *error when the arguments are
// outside the function's domain.
double finance3_value(int opcode, double x, double y, double z, int *error) {
  *error = VALERR_INVALID;
  switch (opcode) {
    case OP_CTERM:
      if (x <= -1 || x == 0 || y <= 0 || z <= 0) return 0;
      break;
    case OP_LOANRATE:
    case OP_PMT:
      if (z == 0) return 0;
      break;
    case OP_LOANTERM:
      if (y == 0 || z <= 0 || x * z / y < 0 || x * z / y >= REPAY_LIMIT) return 0;
      break;
    case OP_RATE:
      if (!(x > 0 && y > 0 && z != 0)) return 0;
      break;
    case OP_SLN:
      if (z <= 0) return 0;
      break;
    case OP_TERM:
      if (x < 0 || y < 0 || z < 0 || y <= -1) return 0;
      break;
    default:
      break;
  }
  *error = 0;
  switch (opcode) {
    case OP_CTERM:
      return fin_periods_to_grow(x, y, z);
    case OP_FV:
      return fin_annuity_future_value(x, y, z);
    case OP_COMPOUND:
      return x * fin_growth_factor(y, z);
    case OP_LOANTERM:
      return fin_periods_to_repay(x, y, z);
    case OP_PMT:
      return fin_payment(x, y, z);
    case OP_PVANNUITY:
    case OP_PV:
      return y == 0 ? x * z : x * (1 - fin_growth_factor(y, -z)) / y;
    case OP_DISCOUNT:
      return x * fin_growth_factor(y, -z);
    case OP_RATE:
      return power(x / y, 1 / z) - 1;
    case OP_SLN:
      return (x - y) / z;
    default:  // OP_TERM
      return natural_log(1 + z * y / x) / natural_log(1 + y);
  }
}

}  // namespace

int vm_secant_solve(ValueRecord *result, double x0, double x1, SolverResidualFn residual) {
  double f0 = residual(x0);
  double f1 = residual(x1);
  for (int round = 0; round < SECANT_MAX_ROUNDS; round++) {
    if (std::fabs(f0 - f1) < SECANT_AGREE) {
      if (std::fabs(f1) < SECANT_ZERO) {
        val_set_real(result, x1);
        return 1;
      }
      x1 = x0 + (x1 - x0) * SECANT_WIDEN;
      f1 = residual(x1);
    } else {
      double x2 = x1 - (x1 - x0) * f1 / (f1 - f0);
      x0 = x1;
      f0 = f1;
      x1 = x2;
      f1 = residual(x1);
    }
  }
  val_set_error(result, ERROR_NO_CONVERGENCE);
  return 0;
}

double fin_growth_factor(double rate, double periods) { return power(rate + 1, periods); }

double fin_payment(double principal, double rate, double periods) {
  if (rate == 0) return principal / periods;
  return principal * rate / (1 - fin_growth_factor(rate, -periods));
}

double fin_periods_to_grow(double rate, double future, double present) {
  return natural_log(future / present) / natural_log(1 + rate);
}

double fin_annuity_future_value(double payment, double rate, double periods) {
  if (rate == 0) return payment * periods;
  return payment * (fin_growth_factor(rate, periods) - 1) / rate;
}

double fin_periods_to_repay(double principal, double payment, double rate) {
  return -natural_log(1 - principal * rate / payment) / natural_log(1 + rate);
}

double bond_price_at(double yield, double face, double coupon, double years,
                     double periods_per_year) {
  double g = yield / periods_per_year + 1;
  double t = years * periods_per_year;
  int64_t n = static_cast<int64_t>(t);
  double fraction = t - static_cast<double>(n);
  double discount = 1;
  double sum = 0;
  for (int64_t k = 1; k <= n; k++) {
    discount *= g;
    sum += 1 / discount;
  }
  if (fraction > 0) {
    discount *= power(g, fraction);
    sum += fraction / discount;
  }
  return (1 / discount + coupon * sum / periods_per_year) * face;
}

ValueRecord *fn_finance3(ValueRecord *top, const uint8_t ** /*cursor*/, int opcode) {
  constexpr int argc = 3;
  ValueRecord *first = top - (argc - 1);
  int fetched = val_fetch_numbers(first, argc);
  pop_above_first(top, argc);
  if (!fetched) return first;
  double x = vm_num_args[0], y = vm_num_args[1], z = vm_num_args[2];
  int error = 0;
  double value = finance3_value(opcode, x, y, z, &error);
  if (error != 0) {
    val_set_error(first, error);
  } else if (opcode == OP_LOANRATE) {
    solved.principal = x;
    solved.payment = y;
    solved.periods = z;
    vm_secant_solve(first, LOAN_RATE_START, LOAN_RATE_SECOND, loan_rate_residual);
  } else {
    val_set_real(first, value);
  }
  return first;
}

ValueRecord *fn_bond(ValueRecord *top, const uint8_t ** /*cursor*/, int opcode) {
  constexpr int argc = 5;
  ValueRecord *first = top - (argc - 1);
  int fetched = val_fetch_numbers(first, argc);
  pop_above_first(top, argc);
  if (!fetched) return first;
  double years = vm_num_args[3], per_year = vm_num_args[4];
  // A period count past the limit would hold the program in the sum.
  if (!(years > 0 && per_year > 0) || years * per_year > BOND_MAX_PERIODS) {
    val_set_error(first, VALERR_INVALID);
    return first;
  }
  if (opcode == OP_BONDPRICE) {
    val_set_real(first,
                 bond_price_at(vm_num_args[0], vm_num_args[1], vm_num_args[2], years, per_year));
    return first;
  }
  solved.price = vm_num_args[0];
  solved.face = vm_num_args[1];
  solved.coupon = vm_num_args[2];
  solved.years = years;
  solved.per_year = per_year;
  vm_secant_solve(first, solved.coupon, solved.coupon + BOND_YIELD_STEP, bond_yield_residual);
  return first;
}

ValueRecord *fn_cashflow(ValueRecord *top, const uint8_t **cursor, int opcode) {
  int argc = *(*cursor)++;
  assert(argc >= 2);
  ValueRecord *first = top - (argc - 1);
  uint32_t first_index = vstack_index(first), top_index = vstack_index(top);
  double rate = 0;
  bool rate_ok = first->tag != VAL_ERROR && val_fetch_numbers(first, 1);
  if (rate_ok) {
    rate = vm_num_args[0];
    vm_cashflow_count = argc - 1;
    solved.first_cashflow = first_index + 1;
    prepare_cashflows(first_index + 1, top_index);
    // A name parsed may have grown the stack.
    first = vstack_at(first_index);
    top = vstack_at(top_index);
    double npv = fin_npv(rate);
    if (solved.cashflow_error != 0) {
      val_set_error(first, solved.cashflow_error);
    } else if (opcode == OP_NPV) {
      val_set_real(first, npv);
    } else {
      vm_secant_solve(first, rate, rate == 0 ? IRR_SECOND_GUESS : 0, fin_npv);
    }
  }
  pop_above_first(top, argc);
  return first;
}

ValueRecord *fn_solve(ValueRecord *top, const uint8_t **cursor, int /*opcode*/) {
  constexpr int argc = 2;
  ValueRecord *first = top - (argc - 1);
  // A solve inside a solve expression keeps the outer one's state.
  const uint8_t *outer_code = vm_solve_code, *outer_end = vm_solve_end;
  double outer_target = vm_solve_target, outer_x = vm_solve_x;
  uint32_t outer_result = solve_result_index, outer_top = solve_top_index;

  vm_solve_code = *cursor;
  vm_solve_end = solve_expression_end(*cursor);
  const uint8_t *end = vm_solve_end;
  int fetched = val_fetch_numbers(first, argc);
  pop_above_first(top, argc);
  if (fetched) {
    double guess = vm_num_args[0];
    vm_solve_target = vm_num_args[1];
    solve_result_index = vstack_index(first);
    solve_top_index = solve_result_index + 1;
    ValueRecord result{};
    vm_secant_solve(&result, guess, guess + 1, vm_solve_residual);
    first = vstack_at(solve_result_index);
    *first = result;
  }
  vm_solve_code = outer_code;
  vm_solve_end = outer_end;
  vm_solve_target = outer_target;
  vm_solve_x = outer_x;
  solve_result_index = outer_result;
  solve_top_index = outer_top;
  *cursor = end;
  return first;
}

ValueRecord *fn_solve_x(ValueRecord *top, const uint8_t ** /*cursor*/, int /*opcode*/) {
  ValueRecord *result = vstack_push(top);
  if (result != nullptr) val_set_real(result, vm_solve_x);
  return result;
}

const FunctionEntry fn_finance_functions[] = {
    {OP_SOLVE_START, fn_solve}, {OP_CTERM, fn_finance3},     {OP_FV, fn_finance3},
    {OP_COMPOUND, fn_finance3}, {OP_LOANRATE, fn_finance3},  {OP_LOANTERM, fn_finance3},
    {OP_PMT, fn_finance3},      {OP_PVANNUITY, fn_finance3}, {OP_PV, fn_finance3},
    {OP_DISCOUNT, fn_finance3}, {OP_RATE, fn_finance3},      {OP_SLN, fn_finance3},
    {OP_TERM, fn_finance3},     {OP_BONDPRICE, fn_bond},     {OP_BONDYIELD, fn_bond},
    {OP_IRR, fn_cashflow},      {OP_NPV, fn_cashflow},       {OP_SOLVEX, fn_solve_x},
};
const FunctionList fn_finance_function_list = {fn_finance_functions,
                                               std::size(fn_finance_functions)};
