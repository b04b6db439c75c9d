// Lengths between twips (1440 to the inch) and device pixels, and the
// scaling of small lengths by the current port's zoom. Every converter
// rounds half away from zero and never turns a non-zero length into 0.
#ifndef VORLA_GRAPHICS_UNITS_H
#define VORLA_GRAPHICS_UNITS_H

#include <cstdint>

constexpr int32_t TWIPS_PER_INCH = 1440;

// Twips to pixels at `dpi`.
int32_t twips_to_pixels(int32_t dpi, int32_t twips);
// twips_to_pixels with the arguments the other way round.
int32_t scale_by_dpi(int32_t value, int32_t dpi);
// Pixels at `dpi` to twips; a result beyond 32 bits is INT32_MIN.
int32_t pixels_to_twips(int32_t dpi, int32_t pixels);
// pixels_to_twips with the arguments the other way round.
int32_t scale_to_twips(int32_t value, int32_t dpi);

// Converters that follow the current port's layout units (twips when its
// layout flag says so, else pixels at a base resolution the caller names).

// A length in the port's layout units to pixels at `dpi`.
int32_t port_twips_to_units(int32_t dpi, int32_t base_dpi, int32_t value);
// Pixels at `dpi` to twips, unless the port already works in twips.
int32_t port_units_to_twips(int32_t dpi, int32_t value);
// Pixels at `dpi` back to the port's layout units (the inverse of
// port_twips_to_units).
int32_t port_units_to_twips_ex(int32_t dpi, int32_t base_dpi, int32_t value);

// A small pixel length (insets, handles, frame thickness) scaled by the
// current port's zoom; at least 1 on a zoomed port.
int32_t zoom_scale(int32_t value);

#endif
