// The output context's 3D projection, shading and paths on the kernel's.
#include "graphics/octx_view.h"

#include <algorithm>
#include <cstdint>

#include "foundation/memory.h"
#include "graphics/path3d.h"
#include "graphics/view3d.h"

namespace {

// The fixed shade of a front face in the two-sided test; the light-based
// shade otherwise.
constexpr int kFrontShadeIndex = 1;
constexpr int kLightShade = 0;

ColorPair pair_of(const OctxPaint &paint) { return ColorPair{paint.color, paint.background}; }

}  // namespace

void octx_view_set(const Point3 *origin, const Point3 *extent, const OctxView *view,
                   int16_t keep_aspect) {
  const View3D v{view->rotation, view->elevation, view->eye_h_percent, view->eye_v_percent,
                 view->eye_distance};
  gfx_set_3d_view(origin, extent, &v, keep_aspect);
}

void octx_view_shading(double intensity, int16_t level, int count, const double (*lights)[4]) {
  // The kernel writes the lights back normalised: it gets a copy.
  count = std::min(count, int{INT16_MAX});
  auto *items = static_cast<ShadingLight *>(mem_alloc_zero(sizeof(ShadingLight) * (count + 1)));
  if (items == nullptr) return;
  for (int i = 0; i < count; i++)
    items[i] = ShadingLight{lights[i][0], lights[i][1], lights[i][2], lights[i][3]};
  ShadingRecord record{intensity, level, static_cast<int16_t>(count), items};
  gfx_set_shading(&record);
  mem_free_and_null(&items);
}

void octx_view_shading_off() { gfx_set_shading(nullptr); }

void octx_path_begin() { gfx_begin_path(); }

void octx_path_stop() { gfx_stop_path(); }

int octx_path_draw(const OctxPaint *pen, const OctxPaint *fill, int one_sided) {
  if (gfx_path_count() == 0) {
    gfx_begin_path();
    gfx_stop_path();
    return 0;
  }
  const ColorPair fill_pair = fill != nullptr ? pair_of(*fill) : ColorPair{};
  const PenRecord pen_record{pen != nullptr ? pair_of(*pen) : ColorPair{},
                             pen != nullptr ? pen->width : 0};
  const ColorPair *f = fill != nullptr ? &fill_pair : nullptr;
  const PenRecord *p = pen != nullptr ? &pen_record : nullptr;
  if (one_sided) return gfx_end_path(f, p, kLightShade, 1, 1);
  // Two-sided: a face recorded turning away is drawn from its other side.
  const int reverse = gfx_path_shade(kFrontShadeIndex, 0, 1) == -1 ? 1 : 0;
  return gfx_end_path(f, p, kLightShade, reverse, 0);
}
