// The interpreter's value makers: errors and numbers written into a value.
#ifndef VORLA_FORMULA_VALUE_SET_H
#define VORLA_FORMULA_VALUE_SET_H

#include <cstdint>

struct ValueRecord;

// Zeroes every field of `v` and makes it the error value `code` (tag 2,
// code in the first 16 bits). Returns `code`.
int val_set_error(ValueRecord *v, int code);

// Numbers (tag 0). Only the tag and the payload are written: the flags and
// the reserved word keep what they held.
void val_set_int(ValueRecord *v, int32_t n);
void val_set_int16(ValueRecord *v, int16_t n);
void val_set_uint16(ValueRecord *v, uint16_t n);
// The double whose low and high 32-bit halves are given.
void val_set_real_bits(ValueRecord *v, uint32_t low, uint32_t high);

#endif
