// The financial functions of the worksheet function library (interest,
// annuities, loans, straight-line depreciation, bonds, cash flows) and the
// solve operator, with the one secant solver shared by the functions that
// have no closed form (rate of a loan, yield of a bond, internal rate of
// return, solve).
//
// Rates are per period and given as fractions (0.01 is one percent). The
// handlers have the shape of formula/function_table.h and are found there
// by opcode (fn_finance_function_list): each leaves its result in the
// first argument's slot, pops the others and returns the new top.
#ifndef VORLA_FORMULA_FN_FINANCE_H
#define VORLA_FORMULA_FN_FINANCE_H

#include <cstdint>

#include "data/opcodes.h"  // OP_... of the family
#include "formula/function_table.h"

// The solver gives up after this many rounds (error 24).
constexpr int SECANT_MAX_ROUNDS = 20;
// Most periods a bond may have: its price is a sum over every period, and
// the yield prices it again in every solver round.
constexpr double BOND_MAX_PERIODS = 1e6;

// State of the call in progress
extern int32_t vm_cashflow_count;     // cash-flow arguments of the NPV or IRR call
extern double vm_solve_target;        // target of the solve operator
extern double vm_solve_x;             // candidate the solve expression reads
extern const uint8_t *vm_solve_code;  // first byte of the solve expression
extern const uint8_t *vm_solve_end;   // byte after its closing opcode 156

// The solver

// A function to be brought to 0, at a candidate x.
typedef double (*SolverResidualFn)(double x);
// Secant iteration from x0 and x1. It stops when two successive
// residuals agree to 1e-8 and the last is below 1e-7 in magnitude: `result`
// becomes that candidate (1). After SECANT_MAX_ROUNDS rounds without
// stopping `result` becomes error 24 (0). `result` is overwritten, not
// released.
int vm_secant_solve(ValueRecord *result, double x0, double x1, SolverResidualFn residual);

// Closed forms (NaN or an infinity where the formula has no value; the
// handlers check the domains)

// (1 + rate)^periods.
double fin_growth_factor(double rate, double periods);
// Payment of a loan: principal * rate / (1 - (1 + rate)^-periods);
// principal / periods at a rate of exactly 0.
double fin_payment(double principal, double rate, double periods);
// ln(future / present) / ln(1 + rate).
double fin_periods_to_grow(double rate, double future, double present);
// payment * ((1 + rate)^periods - 1) / rate; payment * periods at rate 0.
double fin_annuity_future_value(double payment, double rate, double periods);
// -ln(1 - principal * rate / payment) / ln(1 + rate).
double fin_periods_to_repay(double principal, double payment, double rate);
// Price of a bond of `face` value paying `coupon` a year in
// `periods_per_year` coupons for `years`, at the yearly `yield`. A
// fractional last period weights the last coupon by its fraction. The
// caller keeps years * periods_per_year within BOND_MAX_PERIODS.
double bond_price_at(double yield, double face, double coupon, double years,
                     double periods_per_year);

// Handlers

// cterm to term but ddb and syd: three numbers.
ValueRecord *fn_finance3(ValueRecord *top, const uint8_t **cursor, int opcode);
// bondprice (bond price at a yield) and bondyield (yield of a bond at a
// price): five numbers.
ValueRecord *fn_bond(ValueRecord *top, const uint8_t **cursor, int opcode);
// npv (net present value at a rate) and irr (internal rate of
// return from a guess): the rate or guess, then cash flows: numbers,
// values coerced to numbers, and ranges (references, or texts naming a
// range) read cell by cell, row by row (an empty cell or a text is a cash
// flow of 0). The first cash flow is
// discounted by one period. An error among the cash flows (an argument or
// a cell) is the result.
ValueRecord *fn_cashflow(ValueRecord *top, const uint8_t **cursor, int opcode);
// solve (guess, target, then the solve expression up to its opcode
// 156): the candidate for which the expression equals the target. Runs the
// expression as nested runs of the interpreter, saving and restoring the
// current cell and the registers, and moves *cursor past opcode 156.
ValueRecord *fn_solve(ValueRecord *top, const uint8_t **cursor, int opcode);
// solvex: pushes the candidate of the solve in progress (null when the
// stack cannot grow, error 21 posted).
ValueRecord *fn_solve_x(ValueRecord *top, const uint8_t **cursor, int opcode);

#endif
