// Numeric helpers of the chart drawing: the automatic number of steps of
// a curve, angles in degrees brought into [0, 360), sine, cosine and
// tangent of degrees from a table of whole-degree cosines, and decimal
// rounding and truncation.
#ifndef VORLA_VT_LIB_NUMERIC_H
#define VORLA_VT_LIB_NUMERIC_H

// `given` when not 0, else 12 less one step per 150 of size, within 3..12.
int vt_auto_step_count(double size, int given);
// The angle in [0, 360); a non-finite angle gives 0.
float vt_normalize_degrees(float a);
// Interpolated between the whole degrees around the angle; a non-finite
// angle counts as 0.
float vt_cos_degrees(float a);
float vt_sin_degrees(float a);
float vt_tan_degrees(float a);
// x rounded half away from zero, resp. truncated toward zero, to `places`
// decimals.
double vt_round_double(double x, int places);
float vt_round_float(float x, int places);
double vt_trunc_double(double x, int places);
float vt_trunc_float(float x, int places);

#endif
