// The one thin layer between the device and Xlib: every call the device
// makes to the X library goes through an xl_ wrapper (one file per area,
// xl_<area>.h), and each wrapper counts itself here, so that tests and
// benchmarks can tell how many requests a drawing cost.
#ifndef VORLA_GRAPHICS_XLAYER_H
#define VORLA_GRAPHICS_XLAYER_H

#include <cstdint>

// Calls made to Xlib through the layer since start-up.
extern uint64_t xl_call_count;

inline void xl_count() { ++xl_call_count; }

#endif
