// The number forms of multi-sheet 1-2-3 files: the 10-byte real and the
// 2-byte small number, used by cell records and formula constants alike.
#ifndef VORLA_FORMATS_LOTUS_LOTUS_NUMBERS_H
#define VORLA_FORMATS_LOTUS_LOTUS_NUMBERS_H

#include <cstdint>

// Bytes of a 10-byte real: the 64-bit mantissa with its explicit integer
// bit, then the sign and 15-bit exponent, little-endian.
constexpr int LOTUS_REAL10_SIZE = 10;

// The 10-byte real at `p` as a double: the sign, exponent bit 14 and
// exponent bits 0-9, and the 52 mantissa bits after the integer bit. False
// (and *out untouched) for the exponent word 0xFFFF, which holds no number.
bool lotus_real10_to_double(const uint8_t *p, double *out);
// The value of the small number `v`: with bit 0 set, v shifted right by 4
// times the multiplier that bits 1-3 select; else v shifted right by 1.
double lotus_small_number(int16_t v);

#endif
