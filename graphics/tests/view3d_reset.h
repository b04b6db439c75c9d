// Puts the 3D drawing state back as other tests expect it: the front view
// the projection starts with, full ambient shading, the bottom graphics
// state and the mapping off.
#ifndef VORLA_GRAPHICS_TESTS_VIEW3D_RESET_H
#define VORLA_GRAPHICS_TESTS_VIEW3D_RESET_H

#include "graphics/gfx_state.h"
#include "graphics/view3d.h"

inline void view3d_test_reset() {
  // Rotation 0 at elevation 90, parallel, leaves v, h and depth as they are.
  const Point3 zero{0, 0, 0};
  const View3D front{0, 90, 50, 50, VIEW3D_PARALLEL};
  gfx_set_3d_view(&zero, &zero, &front, 0);
  gfx_set_shading(nullptr);
  while (gfx_pop_state()) {
  }
  gfx_mapping_on = 0;
}

#endif
