#include "graphics/units.h"

#include <climits>

#include "graphics/port.h"

namespace {

// v × m / d rounded half away from zero with half term h, in 64 bits so
// that no product overflows; a non-zero length never becomes 0, and a
// result beyond 32 bits is INT32_MIN.
int32_t scale_round(int32_t v, int32_t m, int32_t d, int32_t h) {
  if (v == 0) return 0;
  int64_t p = int64_t{v} * m;
  int64_t q = (p >= 0 ? p + h : p - h) / d;
  if (q == 0) return v > 0 ? 1 : -1;
  if (q > INT32_MAX || q < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(q);
}

int32_t by_dpi(int32_t v, int32_t m, int32_t d) { return scale_round(v, m, d, d / 2); }

bool port_in_twips() {
  return current_port != nullptr && (current_port->layout_flags & PORT_LAYOUT_TWIPS) != 0;
}

}  // namespace

int32_t twips_to_pixels(int32_t dpi, int32_t twips) { return by_dpi(twips, dpi, TWIPS_PER_INCH); }

int32_t scale_by_dpi(int32_t value, int32_t dpi) { return twips_to_pixels(dpi, value); }

int32_t pixels_to_twips(int32_t dpi, int32_t pixels) {
  return scale_round(pixels, TWIPS_PER_INCH, dpi, dpi / 2);
}

int32_t scale_to_twips(int32_t value, int32_t dpi) { return pixels_to_twips(dpi, value); }

int32_t port_twips_to_units(int32_t dpi, int32_t base_dpi, int32_t value) {
  if (port_in_twips()) return twips_to_pixels(dpi, value);
  if (dpi == base_dpi) return value;
  return by_dpi(value, dpi, base_dpi);
}

int32_t port_units_to_twips(int32_t dpi, int32_t value) {
  if (port_in_twips()) return value;
  return pixels_to_twips(dpi, value);
}

int32_t port_units_to_twips_ex(int32_t dpi, int32_t base_dpi, int32_t value) {
  if (port_in_twips()) return pixels_to_twips(dpi, value);
  if (dpi == base_dpi) return value;
  return by_dpi(value, base_dpi, dpi);
}

int32_t zoom_scale(int32_t value) {
  int32_t zoom = current_port != nullptr ? current_port->zoom_percent : 100;
  if (zoom == 100) return value;
  // 64-bit only so that a huge length cannot overflow; small lengths give
  // the 32-bit result.
  int64_t r = (int64_t{value} * zoom + 50) / 100;
  return r <= 0 ? 1 : static_cast<int32_t>(r);
}
