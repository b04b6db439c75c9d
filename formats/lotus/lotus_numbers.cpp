/*
 * Unpacks the two packed number forms into doubles, the real by moving its bit fields into place
 * and the small number by a table lookup; neither conversion keeps state.
 */
#include "formats/lotus/lotus_numbers.h"

#include <cstring>

#include "foundation/byteorder.h"

namespace {

// The multipliers of small numbers, by bits 1-3.
constexpr double SMALL_NUMBER_MULTIPLIERS[8] = {5000,   500,     0.05,   0.005,
                                                0.0005, 0.00005, 0.0625, 0.015625};

}  // namespace

bool lotus_real10_to_double(const uint8_t *p, double *out) {
  const uint16_t exponent = le_get_u16(p + 8);
  if (exponent == 0xFFFF) return false;
  const uint64_t mantissa = le_get_u64(p);
  // The 11 lowest mantissa bits are cut off, not rounded. Exponent 0x3FFF with mantissa
  // 0x8000000000000000 gives 0x3FF0000000000000, which is 1.0.
  const uint64_t bits = uint64_t{exponent & 0x8000u} << 48 | uint64_t{exponent & 0x4000u} << 48 |
                        uint64_t{exponent & 0x03FFu} << 52 |
                        (mantissa >> 11 & ((uint64_t{1} << 52) - 1));
  std::memcpy(out, &bits, sizeof bits);
  return true;
}

double lotus_small_number(int16_t v) {
  if ((v & 1) == 0) return v >> 1;
  // For example 0x0013 selects multiplier 500 and gives 1 * 500.
  return (v >> 4) * SMALL_NUMBER_MULTIPLIERS[(v >> 1) & 7];
}
