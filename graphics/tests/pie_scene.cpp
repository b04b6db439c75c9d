/*
 * Sets up a lit parallel view, draws a ring of slices that share their edge angles, and undoes the
 * setup. Calls go begin, draw, end, because drawing relies on the state that begin pushes.
 */
#include "graphics/tests/pie_scene.h"

#include "graphics/gfx_state.h"
#include "graphics/path3d.h"
#include "graphics/tests/view3d_reset.h"

namespace {

// The shading record holds this light's address, so it has static storage and outlasts
// pie_scene_begin.
ShadingLight light;

}  // namespace

void pie_scene_begin(int32_t size) {
  gfx_push_state();
  const Rect viewport{0, 0, size, size};
  gfx_push_viewport(&viewport);
  const Point3 origin{-PIE_SCENE_RADIUS, -PIE_SCENE_RADIUS, 0};
  const Point3 extent{2 * PIE_SCENE_RADIUS, 2 * PIE_SCENE_RADIUS, PIE_SCENE_TOP};
  const View3D view{30, 30, 50, 50, VIEW3D_PARALLEL};
  gfx_set_3d_view(&origin, &extent, &view, 1);
  light = ShadingLight{1, 2, 3, 0.7};
  ShadingRecord shading{0.3, SHADING_LEVEL_OFF, 1, &light};
  gfx_set_shading(&shading);
}

ColorPair pie_scene_fill(int slice) {
  // No colour byte carries into the next: slice 11 gives 0x2040f0 + 0xb08400 = 0xd0c4f0.
  const uint32_t rgb = 0x2040f0 + static_cast<uint32_t>(slice) * 0x100c00;
  return ColorPair{color_spec(rgb, PATTERN_SOLID), COLOR_WHITE};
}

void pie_scene_draw() {
  const int16_t span = 3600 / PIE_SCENE_SLICES;
  for (int k = 0; k < PIE_SCENE_SLICES; k++) {
    const PieSlice3D slice{PIE_SCENE_RADIUS, static_cast<int16_t>(k * span), 0,
                           static_cast<int16_t>((k + 1) * span), 0};
    const ColorPair fill = pie_scene_fill(k);
    gfx_draw_3d_pie_slice(&slice, &fill, nullptr, 0, 0, 0, PIE_SCENE_TOP);
  }
}

void pie_scene_end() { view3d_test_reset(); }
