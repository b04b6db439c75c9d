// A 3D view of the cube of 1000 fitted into a square of 5760 twips, as
// the pick tests look at their scenes.
#ifndef VORLA_VT_TESTS_CUBE_VIEW_H
#define VORLA_VT_TESTS_CUBE_VIEW_H

#include "vt/graphics/render_driver_base.h"
#include "vt/graphics/view3.h"

namespace vt_test {

// The fit's answer.
inline int view_cube(VtRenderDriverBase &driver, int kind, float rotation, float elevation) {
  VtView3 view;
  view.Set(kind, rotation, elevation, VtPoint3f(0.5f, 0.5f, 2.0f), 0);
  VtBox3f data(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 1000));
  VtBox3f outer = data;
  return driver.SetView3D(view, VtRect2f(VtPoint2f(0, 0), VtPoint2f(5760, 5760)), 0, nullptr, data,
                          outer);
}

}  // namespace vt_test

#endif
