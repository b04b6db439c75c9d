#include "formula/fn_finance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "formula/bytecode.h"
#include "formula/cmdfile.h"
#include "formula/tests/fn_fixture.h"

namespace {

class FinanceTest : public FunctionTest {
 protected:
  // The solve expression is stepped over by the opcode table.
  static void SetUpTestSuite() {
    LenString name[PSTR_MAX_LEN + 2];
    ASSERT_EQ(load_commands_file(to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", name)), 1);
  }
  static void TearDownTestSuite() { cmdfile_unload(); }

  static ValueRecord fin3(int opcode, double x, double y, double z) {
    return call(fn_finance3, opcode, {number(x), number(y), number(z)}, false);
  }
  static ValueRecord bond(int opcode, double a, double face, double coupon, double years,
                          double per_year) {
    return call(fn_bond, opcode,
                {number(a), number(face), number(coupon), number(years), number(per_year)}, false);
  }
};

struct Fin3Case {
  int opcode;
  double x, y, z;
  double expected;  // NaN: the error below
  int error;
};

TEST_F(FinanceTest, ClosedForms) {
  const double E = NAN;
  const Fin3Case cases[] = {
      {OP_CTERM, 0.1, 121, 100, 2, 0},
      {OP_CTERM, 0, 121, 100, E, 12},
      {OP_CTERM, -1, 121, 100, E, 12},
      {OP_CTERM, 0.1, 0, 100, E, 12},
      {OP_FV, 100, 0.1, 2, 210, 0},
      {OP_FV, 100, 0, 5, 500, 0},
      {OP_COMPOUND, 100, 0.1, 2, 121, 0},
      {OP_LOANTERM, 1000, 100, 0, E, 12},
      {OP_LOANTERM, 1000, 100, 0.1, E, 12},  // x * z / y = 1: never repaid
      {OP_LOANTERM, 1000, 0, 0.1, E, 12},
      {OP_LOANTERM, 1000, 200, 0.1, -std::log(0.5) / std::log(1.1), 0},
      {OP_PMT, 1000, 0, 10, 100, 0},
      {OP_PMT, 1000, 0, 0, E, 12},
      {OP_PMT, 1000, 0.1, 1, 1100, 0},
      {OP_PVANNUITY, 100, 0, 5, 500, 0},
      {OP_PV, 110, 0.1, 1, 100, 0},
      {OP_DISCOUNT, 121, 0.1, 2, 100, 0},
      {OP_RATE, 121, 100, 2, 0.1, 0},
      {OP_RATE, 121, 0, 2, E, 12},
      {OP_RATE, 121, 100, 0, E, 12},
      {OP_SLN, 1000, 100, 9, 100, 0},
      {OP_SLN, 1000, 100, 0, E, 12},
      {OP_TERM, 100, 0.1, 210, 2, 0},
      {OP_TERM, -100, 0.1, 210, E, 12},
  };
  for (const Fin3Case &c : cases) {
    ValueRecord v = fin3(c.opcode, c.x, c.y, c.z);
    if (c.error != 0) {
      EXPECT_EQ(show(v), "error " + std::to_string(c.error)) << "opcode " << c.opcode;
    } else {
      ASSERT_EQ(v.tag, VAL_NUMBER) << "opcode " << c.opcode << ": " << show(v);
      EXPECT_NEAR(v.number, c.expected, 1e-9) << "opcode " << c.opcode;
    }
  }
  // An error argument is the result.
  EXPECT_EQ(show(call(fn_finance3, OP_PMT, {number(1), error(9), number(2)}, false)), "error 9");
}

TEST_F(FinanceTest, LoanRateSolvesThePayment) {
  double payment = fin_payment(1000, 0.05, 12);
  ValueRecord v = fin3(OP_LOANRATE, 1000, payment, 12);
  ASSERT_EQ(v.tag, VAL_NUMBER) << show(v);
  EXPECT_NEAR(v.number, 0.05, 1e-6);
  EXPECT_EQ(show(fin3(OP_LOANRATE, 1000, payment, 0)), "error 12");
}

TEST_F(FinanceTest, BondPriceAndYield) {
  // Coupon rate equal to the yield: priced at par.
  ValueRecord v = bond(OP_BONDPRICE, 0.08, 1000, 0.08, 10, 2);
  ASSERT_EQ(v.tag, VAL_NUMBER);
  EXPECT_NEAR(v.number, 1000, 1e-9);
  // 2.5 years of one period: the last coupon weighted by the fraction.
  double g = 1.1;
  double d = g * g * std::pow(g, 0.5);
  double s = 1 / g + 1 / (g * g) + 0.5 / d;
  v = bond(OP_BONDPRICE, 0.1, 100, 0.06, 2.5, 1);
  EXPECT_NEAR(v.number, (1 / d + 0.06 * s) * 100, 1e-9);
  // The yield of that price gives the yield back.
  double price = v.number;
  v = bond(OP_BONDYIELD, price, 100, 0.06, 2.5, 1);
  ASSERT_EQ(v.tag, VAL_NUMBER) << show(v);
  EXPECT_NEAR(v.number, 0.1, 1e-6);
  EXPECT_EQ(show(bond(OP_BONDPRICE, 0.1, 100, 0.06, 0, 1)), "error 12");
  EXPECT_EQ(show(bond(OP_BONDYIELD, 90, 100, 0.06, 2, 0)), "error 12");
}

// 70,000 periods wrapped a 16-bit count to 4,464; a count beyond any bond
// is refused rather than summed for minutes.
TEST_F(FinanceTest, BondPeriodCountIsWide) {
  ValueRecord v = bond(OP_BONDPRICE, 0.05, 100, 0.05, 70000, 1);
  ASSERT_EQ(v.tag, VAL_NUMBER);
  EXPECT_NEAR(v.number, 100, 1e-6);
  // A zero-coupon bond far out is discounted over every period.
  v = bond(OP_BONDPRICE, 0.0001, 100, 0, 70000, 1);
  ASSERT_EQ(v.tag, VAL_NUMBER);
  EXPECT_NEAR(v.number / (100 * std::pow(1.0001, -70000.0)), 1.0, 1e-9);
  EXPECT_EQ(show(bond(OP_BONDPRICE, 0.05, 100, 0.05, 1e9, 12)), "error 12");
}

TEST_F(FinanceTest, NetPresentValueOfMixedCashFlows) {
  EXPECT_NEAR(call(fn_cashflow, OP_NPV, {number(0.1), number(110), number(121)}, true).number, 200,
              1e-9);
  number_cell(0, 0, 0, 110);  // A1
  number_cell(0, 1, 0, 121);  // A2
  number_cell(0, 5, 0, 110);  // A6
  number_cell(0, 5, 1, 121);  // B6
  EXPECT_NEAR(call(fn_cashflow, OP_NPV, {number(0.1), range(0, 0, 0, 1, 0, 0)}, true).number, 200,
              1e-9);
  EXPECT_NEAR(call(fn_cashflow, OP_NPV, {number(0.1), range(0, 0, 5, 5, 0, 1)}, true).number, 200,
              1e-9);
  EXPECT_NEAR(
      call(fn_cashflow, OP_NPV, {number(0.1), range(0, 0, 0, 0, 0, 0), number(121)}, true).number,
      200, 1e-9);
  // A text naming a range is that range.
  EXPECT_NEAR(call(fn_cashflow, OP_NPV, {number(0.1), text("A1..A2")}, true).number, 200, 1e-9);
  EXPECT_NEAR(call(fn_cashflow, OP_NPV, {number(0.1), text("A1"), text("A2")}, true).number, 200,
              1e-9);
  // A text that is no reference counts as 0; the rate's error is the result.
  EXPECT_NEAR(call(fn_cashflow, OP_NPV, {number(0.1), text("x"), number(121)}, true).number, 100,
              1e-9);
  // A range of a closed document contributes no cash flow.
  const ValueRecord closed = closed_range(0, 0, 0, 1, 0, 0);
  EXPECT_NEAR(call(fn_cashflow, OP_NPV, {number(0.1), closed, number(121)}, true).number, 110,
              1e-9);
  EXPECT_NEAR(call(fn_cashflow, OP_NPV, {number(0.1), number(110), closed}, true).number, 100,
              1e-9);
  EXPECT_EQ(show(call(fn_cashflow, OP_NPV, {error(9), number(1)}, true)), "error 9");
  EXPECT_EQ(show(call(fn_cashflow, OP_NPV, {number(0.1), number(1), error(7)}, true)), "error 7");
}

// A block of several rows and columns is taken whole, row by row; the old
// walk went down a staircase and skipped cells.
TEST_F(FinanceTest, NetPresentValueTakesEveryCellOfABlock) {
  const double flows[3][2] = {{1, 2}, {3, 4}, {5, 6}};
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 2; c++) number_cell(0, r, c, flows[r][c]);
  double expected = 0, factor = 1.1;
  for (auto &row : flows)
    for (double f : row) {
      expected += f / factor;
      factor *= 1.1;
    }
  ValueRecord v = call(fn_cashflow, OP_NPV, {number(0.1), range(0, 0, 0, 2, 0, 1)}, true);
  EXPECT_NEAR(v.number, expected, 1e-12);
  // An empty cell is a cash flow of 0.
  v = call(fn_cashflow, OP_NPV, {number(0.1), range(0, 0, 9, 9, 0, 0), number(121)}, true);
  EXPECT_NEAR(v.number, 100, 1e-9);
  // A cell holding an error makes the result an error.
  error_cell(0, 1, 1, 9);
  EXPECT_EQ(show(call(fn_cashflow, OP_NPV, {number(0.1), range(0, 0, 0, 2, 0, 1)}, true)),
            "error 5");
}

TEST_F(FinanceTest, InternalRateOfReturn) {
  ValueRecord v = call(fn_cashflow, OP_IRR, {number(0), number(-100), number(110)}, true);
  ASSERT_EQ(v.tag, VAL_NUMBER) << show(v);
  EXPECT_NEAR(v.number, 0.1, 1e-7);
  number_cell(0, 0, 0, -100);
  number_cell(0, 0, 1, 60);
  number_cell(0, 1, 0, 110);
  v = call(fn_cashflow, OP_IRR, {number(0), range(0, 0, 0, 1, 0, 0)}, true);
  // Flows -100 and 110 (A1:A2), not B1.
  ASSERT_EQ(v.tag, VAL_NUMBER) << show(v);
  EXPECT_NEAR(v.number, 0.1, 1e-7);
  // Cash flows that never change sign: no rate gives 0.
  EXPECT_EQ(show(call(fn_cashflow, OP_IRR, {number(0), number(100), number(110)}, true)),
            "error 24");
}

// Residuals of a function with a root, and of one without.
double line_residual(double x) { return x - 3; }
double no_root_residual(double x) { return x * x + 1; }

TEST_F(FinanceTest, SecantSolver) {
  ValueRecord r{};
  EXPECT_EQ(vm_secant_solve(&r, 0, 1, line_residual), 1);
  ASSERT_EQ(r.tag, VAL_NUMBER);
  EXPECT_NEAR(r.number, 3, 1e-9);
  EXPECT_EQ(vm_secant_solve(&r, 0, 1, no_root_residual), 0);
  EXPECT_EQ(show(r), "error 24");
}

// The stopping rule at its two bounds. A flat residual c agrees with
// itself at once: it is taken (x1) when |c| is below 1e-7, else the solver
// widens until it gives up. A residual k(x - 3) from 0 and 1 agrees at once
// when its slope k is below 1e-8 (x1 is taken), else the secant step finds
// the root 3.
double flat_residual_value;
double flat_residual(double) { return flat_residual_value; }
double slope_residual_value;
double slope_residual(double x) { return slope_residual_value * (x - 3); }

TEST_F(FinanceTest, SecantToleranceAtItsBounds) {
  struct Case {
    double (*residual)(double);
    double *parameter;
    double value;
    const char *result;
  } cases[] = {
      {flat_residual, &flat_residual_value, 0.99e-7, "1.000000"},
      {flat_residual, &flat_residual_value, -0.99e-7, "1.000000"},
      {flat_residual, &flat_residual_value, 1e-7, "error 24"},
      {flat_residual, &flat_residual_value, -1.01e-7, "error 24"},
      {slope_residual, &slope_residual_value, 0.99e-8, "1.000000"},
      {slope_residual, &slope_residual_value, -0.99e-8, "1.000000"},
      {slope_residual, &slope_residual_value, 1.01e-8, "3.000000"},
      {slope_residual, &slope_residual_value, -1.01e-8, "3.000000"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    *c.parameter = c.value;
    ValueRecord r{};
    vm_secant_solve(&r, 0, 1, c.residual);
    EXPECT_EQ(show(r), c.result);
  }
}

// solve(guess, target, solvex() * solvex()) as the interpreter meets it:
// the cursor after opcode 30, the expression, 156, then what follows.
TEST_F(FinanceTest, SolveRunsTheExpressionAndStepsPastIt) {
  const uint8_t code[] = {OP_SOLVEX, OP_SOLVEX, OP_MULTIPLY, OP_SOLVE, OP_END};
  ValueRecord *saved_sp = vm_sp;
  ValueRecord *top = vm_sp;
  uint32_t base = vstack_index(top);
  for (double x : {1.0, 9.0}) {
    top = vstack_push(top);
    *top = number(x);
  }
  const uint8_t *cursor = code;
  ValueRecord *result = fn_solve(top, &cursor, OP_SOLVE_START);
  EXPECT_EQ(result, vstack_at(base + 1));
  EXPECT_EQ(cursor, code + 4);
  ASSERT_EQ(result->tag, VAL_NUMBER) << show(*result);
  EXPECT_NEAR(result->number, 3, 1e-6);
  EXPECT_EQ(current_document, book_);
  EXPECT_EQ(current_row, 4);

  // No candidate squares to -1.
  top = result;
  top->number = 1;
  top = vstack_push(top);
  *top = number(-1);
  cursor = code;
  result = fn_solve(top, &cursor, OP_SOLVE_START);
  EXPECT_EQ(show(*result), "error 24");
  EXPECT_EQ(cursor, code + 4);
  vm_pop_values(result, 1, 1);
  vm_sp = saved_sp;
}

}  // namespace
