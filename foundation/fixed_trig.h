// Fixed-point trigonometry in tenths of a degree (0 points right, angles
// turn counter-clockwise, 3600 is a full turn): 16.16 values, 65536 = 1.0,
// from a table of whole-degree sines with interpolation in tenths. Every
// arc, ellipse and pie of the drawing code uses these.
#ifndef VORLA_FOUNDATION_FIXED_TRIG_H
#define VORLA_FOUNDATION_FIXED_TRIG_H

#include <cstdint>

// sin(i degrees) x 65536 rounded, for i = 0..89; 65536 above 89.
int32_t sine_table_entry(int index);
// a + (tenths x (b - a)) / 10, rounded half away from zero.
int32_t fixed_interp_tenths(int32_t a, int32_t b, int tenths);
// degrees x 10 + fraction x 10, rounded half away from zero.
int32_t degrees_to_tenths(int32_t degrees, double fraction);

int32_t fixed_sin(int32_t angle);
int32_t fixed_cos(int32_t angle);
// The angle 0..1800 of a 16.16 cosine; 0 when |value| exceeds 0xffff.
int32_t fixed_acos(int32_t value);
// The angle 0..3600 of the vector with vertical component y (upward) and
// horizontal component x; 900 for the null vector.
int32_t angle_of_vector(double y, double x);

#endif
