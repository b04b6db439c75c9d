// Random numbers, the factorial and the list statistics of the worksheet
// function library (average, count, maximum, minimum, standard deviations,
// sum, sum of squares, variances) over any mix of numbers, texts, ranges
// and arrays.
//
// The handlers have the shape of formula/function_table.h and are found
// there by opcode (fn_stats_function_list): each leaves its result in the
// first argument's slot, pops the others and returns the new top; rand,
// which has no argument, pushes its result.
#ifndef VORLA_FORMULA_FN_STATS_H
#define VORLA_FORMULA_FN_STATS_H

#include <cstdint>

#include "data/opcodes.h"  // OP_... of the family
#include "formula/function_table.h"

// Accumulators of the statistic being computed; reset by stats_reset at
// the start of every call. The variance is kept as a running mean and sum
// of squared deviations, which stays exact for data far from zero.
extern int16_t vm_current_function;
extern double stats_sum;    // running sum; the running extreme for max and min
extern double stats_sumsq;  // running sum of squares
extern double stats_mean;   // running mean of the values counted
extern double stats_m2;     // running sum of squared deviations from the mean
extern int32_t stats_count;
extern int16_t stats_error;   // error code to report, 0 for none
extern uint16_t stats_first;  // 1 until max or min has taken a value

// Random numbers

// rand, randexp, randnormal and randuniform: uniform in [0, 1), exponential of mean m, normal of
// spread s, uniform in [0, x). rand gives null when the stack
// cannot grow (error 21 posted), as a failed push does.
ValueRecord *fn_random(ValueRecord *top, const uint8_t **cursor, int opcode);

// Factorial

// n! by repeated multiplication; n is clamped to 0..171, so 171 and up
// give infinity.
double math_factorial(int n);
// fact: error 12 below 0; the number truncated toward zero; a text
// counts as 0. A result too large for a double is error 12, as every
// result that is not finite.
ValueRecord *fn_factorial(ValueRecord *top, const uint8_t **cursor, int opcode);

// List statistics

// Starts every statistic: `opcode` (161 to 170) becomes the current
// function and the accumulators are cleared.
void stats_reset(int opcode);
// Takes one value (not an array) into the accumulators by the rules of the
// current function; a range reference (tag 3 or 5) is walked cell by cell.
// Converts a cell-position reference to a proper one in place; releases
// nothing.
void stats_accumulate_value(ValueRecord *value);
// Takes the `argc` arguments up to `top`, last to first, arrays element by
// element.
void stats_accumulate_args(ValueRecord *top, int argc);
// Writes the statistic of the accumulators into `result` (overwritten, not
// released).
void stats_finish(ValueRecord *result);
// average to var.
ValueRecord *fn_list_statistic(ValueRecord *top, const uint8_t **cursor, int opcode);
// daverage to dvar: the statistic 76 higher over the records the database
// criteria walk selects.
ValueRecord *stats_database(ValueRecord *top, const uint8_t **cursor, int opcode);

#endif
