// The base worksheet functions the interpreter computes itself: type
// tests, date and time, depreciation, mathematical and text functions,
// choice, positions, references and colours. Each handler follows the
// FunctionHandler contract (formula/function_table.h): arguments lie on the
// value stack, the last on top; the result replaces the first argument.
// The rows of fn_base_function_list tie them to their opcodes.
#ifndef VORLA_FORMULA_FN_BASE_H
#define VORLA_FORMULA_FN_BASE_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"

struct RangeRef;

// Most periods the declining-balance depreciation walks; a later period is
// error 12 rather than a run that would not end.
constexpr double FN_DDB_MAX_PERIODS = 100000.0;

// Helpers shared by the function modules

// The first of `argc` arguments whose last is `top`.
inline ValueRecord *fn_first_arg(ValueRecord *top, int argc) { return top - (argc - 1); }
// 1 for an empty value: an omitted argument or the blank zero of an empty
// cell.
int fn_is_empty(const ValueRecord *v);
// 1 for a text value (heap or owned).
int fn_is_text(const ValueRecord *v);
// Releases `v` and makes it the number `truth` (1 or 0).
void fn_set_truth(ValueRecord *v, int truth);
// Releases `v` and stores the text there (a copy in the string heap); the
// text must not lie in the heap above `v`'s own text (copy it aside first).
void fn_set_text(ValueRecord *v, const LenString *text);
// Releases `v` and makes it the error `code`.
void fn_set_error(ValueRecord *v, int code);
// Copies `*from` (an error) into `v` after releasing `v`; for a failed
// fetch of a later argument whose error becomes the result.
void fn_take_error(ValueRecord *v, const ValueRecord *from);
// Arguments of mixed kinds, copied out of the stack.
struct FnArgs {
  LenString text[4][PSTR_MAX_LEN + 2];  // 't', in argument order
  int32_t n[12];                        // 'n' and 'i'
  double x[12];                         // 'x'
};
// Fetches the arguments whose last is `top` by `kinds`, one character per
// argument from the first: 't' a text, 'n' a 16-bit integer, 'i' a 32-bit
// integer, 'x' a number, each by arg_fetch's coercions. Texts are copied
// into `args`, so nothing stays borrowed. Every argument above the first is
// popped. 1 on success; 0 when an argument gave an error: the leftmost one
// is then the first argument's value.
int fn_fetch_args(ValueRecord *top, const char *kinds, FnArgs *args);
// Makes *v (an entry of the stack) a reference (val_to_reference), the
// heap space of a reference text released. The parser may run name code
// above the value, so *v is found again by its index. 0 when it is none:
// the value is then error 64 for a text that names no reference, 23 for
// any other value, or the error it was.
int fn_to_reference(ValueRecord **v);
// fn_to_reference, and on success the reference's range into *range as
// val_reference_range gives it (*range untouched on failure).
int fn_to_range(ValueRecord **v, RangeRef *range);
// The value as one real: a number directly, anything else through
// val_fetch_numbers. 0 when the value is now an error.
int fn_fetch_real(ValueRecord *v, double *x);

#endif
