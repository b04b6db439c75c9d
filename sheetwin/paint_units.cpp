// Unit conversions of the sheet painter: rounded half away from zero and
// never 0 for a non-zero input, so a thin line or a small size never
// vanishes on the screen.
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "graphics/port.h"
#include "sheetwin/paint.h"

namespace {

int32_t clamp32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// value x num / den in 64 bits; a 32-bit product cannot overflow it.
int32_t scale_half_away(int64_t value, int64_t num, int64_t den) {
  if (value == 0) return 0;
  if (den == 0) return clamp32(value);  // no scale known: keep the value
  const int64_t product = value * num;
  const bool negative = (product < 0) != (den < 0);
  const int64_t magnitude = std::llabs(product);
  const int64_t divisor = std::llabs(den);
  int64_t q = (magnitude + divisor / 2) / divisor;
  if (q == 0 && num != 0) q = 1;
  return clamp32(negative ? -q : q);
}

}  // namespace

int32_t twips_to_port_pixels(int32_t dpi, int32_t twips) {
  if (current_port != nullptr && (current_port->layout_flags & PORT_LAYOUT_TWIPS) != 0)
    return twips;
  return scale_half_away(twips, dpi, 1440);
}

int32_t scale_round(int32_t den, int32_t num, int32_t value) {
  return scale_half_away(value, num, den);
}
