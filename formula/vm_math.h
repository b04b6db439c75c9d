// The maths layer of the formula language: thin wrappers of the maths
// library that take and give reals by address (so the interpreter can hand
// them to vm_apply_real1 and vm_apply_real2 as function pointers), the few
// functions the library lacks, and the one tolerant comparison of reals.
//
// Every wrapper writes its result through `out`, which may be an input's
// address. Arguments outside a function's domain give what the maths
// library gives (NaN, an infinity): no value ever keeps such a result,
// because whoever stores a real into a value goes through val_set_real or
// the real adapters (formula/arg_fetch.h), which turn it into error 12.
#ifndef VORLA_FORMULA_VM_MATH_H
#define VORLA_FORMULA_VM_MATH_H

#include <cstdint>

// The shapes the real adapters take.
typedef void (*RealFunction1)(const double *x, double *out);
typedef void (*RealFunction2)(const double *x, const double *y, double *out);

// Wrappers of the maths library

void math_sqrt(const double *x, double *out);
void math_exp(const double *x, double *out);
// The natural logarithm when `natural` is 1, the base-10 one when 0.
void math_log_or_log10(const double *x, int natural, double *out);
void math_pow(const double *x, const double *y, double *out);
// 10 to the power n, exact from the table for |n| <= 16.
void math_pow10(int16_t n, double *out);
void math_sin(const double *x, double *out);
void math_cos(const double *x, double *out);
void math_tan(const double *x, double *out);
void math_asin(const double *x, double *out);
void math_acos(const double *x, double *out);
void math_atan(const double *x, double *out);
// The angle of the point (x, y): the library's atan2(y, x); 0 when both
// are 0 (of either sign).
void math_atan2(const double *x, const double *y, double *out);
void math_sinh(const double *x, double *out);
void math_cosh(const double *x, double *out);
void math_tanh(const double *x, double *out);
void math_floor(const double *x, double *out);
void math_ceil(const double *x, double *out);
// The library's remainder of x by y, with the sign of x.
void math_fmod(const double *x, const double *y, double *out);
void math_fabs(const double *x, double *out);
void math_hypot(const double *x, const double *y, double *out);
void math_frexp(const double *x, int *exponent, double *out);
void math_ldexp(const double *x, int exponent, double *out);
// The fraction into *out, the integer part into *integral.
void math_modf(const double *x, double *integral, double *out);

// Functions of our own

// x rounded to `digits` decimals (truncated toward zero, limited to
// -16..16; negative digits round to tens, hundreds ...): a positive half
// goes up, a negative half toward zero (2.5 gives 3, -2.5 gives -2), and a
// value stored just below a half counts as the half (0.285 gives 0.29). A
// number that has no decimals left at that scale (x times 10^digits of
// magnitude at least 2^52) comes back as it is.
void math_round_digits(const double *x, const double *digits, double *out);
// 0.5 ln((1 + x) / (1 - x)).
void math_atanh(const double *x, double *out);
// sign(x) ln(|x| + sqrt(x^2 + 1)).
void math_asinh(const double *x, double *out);
// ln(x + sqrt(x^2 - 1)).
void math_acosh(const double *x, double *out);
// -1, 0 or 1 (0 for a NaN).
int16_t real_sign(double x);

// The tolerant comparison: the one equality test of reals in formulas,
// lookups, sorts and loops. Reals whose bit patterns differ only in the
// three lowest mantissa bits, or that agree once both are rounded at that
// bit, are equal. Note the order of the signs: 1 when a is the smaller, -1
// when a is the greater, 0 when equal. A NaN is equal only to a NaN and
// greater than every number, so it never passes for a match.
int16_t real_compare_tolerant(double a, double b);

#endif
