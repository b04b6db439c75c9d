#include "vt/plot/rotation_feedback.h"

#include <algorithm>

#include "vt/chart/selection_item.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/path3f.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/window/selection.h"

namespace {

constexpr float kFeedbackPenWidth = 650.0f;

int capped_extent(float low, float high) {
  return std::min(static_cast<int>(high - low), VT_FEEDBACK_EXTENT_CAP);
}

// 1 to 4 by the arrow angle's quarter; the bounds are strict.
int quadrant_of(float angle) {
  if (angle < 90) return 1;
  if (angle < 180) return 2;
  if (angle < 270) return 3;
  return 4;
}

// The Y arrow's head lies in the plane that faces the viewer more: along
// x while the rotation is within 44 degrees of a multiple of 180.
bool y_head_along_x(float rotation) {
  const int r = static_cast<int>(rotation);
  const int q = r / 90;
  const int s = r % 90;
  return (s <= 44 && q % 2 == 0) || (s > 44 && q % 2 != 0);
}

struct Arrows {
  VtPoint3f corner;
  VtPoint3f extent;  // signed shaft lengths along x, y and z
  VtPoint3f head;    // signed head depths
};

Arrows arrows_for(const VtBox3f &b, int quadrant) {
  const VtPoint3f extent(static_cast<float>(capped_extent(b.min.x, b.max.x)),
                         static_cast<float>(capped_extent(b.min.y, b.max.y)),
                         static_cast<float>(capped_extent(b.min.z, b.max.z)));
  // Head depths truncate as whole numbers do.
  const VtPoint3f head(static_cast<float>(static_cast<int>(extent.x) / 5),
                       static_cast<float>(static_cast<int>(extent.y) / 5),
                       static_cast<float>(static_cast<int>(extent.z) / 5));
  Arrows a{VtPoint3f(b.min.x, b.min.y, b.max.z), extent, head};
  const bool lowZ = quadrant == 2 || quadrant == 3;
  const bool highX = quadrant == 3 || quadrant == 4;
  a.corner.z = lowZ ? b.min.z : b.max.z;
  a.corner.x = highX ? b.max.x : b.min.x;
  if (!lowZ) {
    a.extent.z = -a.extent.z;
    a.head.z = -a.head.z;
  }
  if (highX) {
    a.extent.x = -a.extent.x;
    a.head.x = -a.head.x;
  }
  return a;
}

// The shaft from the corner, then the head: back by the depth and out by
// the half width across, across the full width, back to the tip.
// `along` and `across` pick the components (0 x, 1 y, 2 z).
void add_arrow(VtPath3f &path, const Arrows &a, int along, int across) {
  VtPoint3f p = a.corner;
  float *pAlong = &p.x + along;
  float *pAcross = &p.x + across;
  const float shaft = (&a.extent.x)[along];
  const float depth = (&a.head.x)[along];
  path.StartSubPath(p, 5);
  *pAlong += shaft;
  path.AddPoint(p);
  *pAlong -= depth;
  *pAcross += VT_FEEDBACK_HEAD_HALF_WIDTH;
  path.AddPoint(p);
  *pAcross -= 2 * VT_FEEDBACK_HEAD_HALF_WIDTH;
  path.AddPoint(p);
  *pAlong += depth;
  *pAcross += VT_FEEDBACK_HEAD_HALF_WIDTH;
  path.AddPoint(p);
}

void add_frame(VtPath3f &path, const VtBox3f &b) {
  const float x0 = b.min.x, y0 = b.min.y, z0 = b.min.z;
  const float x1 = b.max.x, y1 = b.max.y, z1 = b.max.z;
  // The bottom and top rectangles as one line, then the three other
  // vertical edges.
  const VtPoint3f ring[] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {x0, y0, z0},
                            {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {x0, y1, z0}};
  path.Start(ring[0], 10);  // the arrows' path starts again
  for (int i = 1; i < 10; i++) path.AddPoint(ring[i]);
  const VtPoint3f edges[][2] = {
      {{x1, y0, z0}, {x1, y1, z0}}, {{x1, y0, z1}, {x1, y1, z1}}, {{x0, y0, z1}, {x0, y1, z1}}};
  for (const auto &edge : edges) {
    path.StartSubPath(edge[0], 2);
    path.AddPoint(edge[1]);
  }
}

}  // namespace

void vt_draw_rotation_feedback(VtDisplayDriver *display, VtRenderDriverBase *render,
                               const VtBox3f &box, float arrowAngle) {
  const int savedMode = display != nullptr ? display->GetXorMode() : 0;
  if (display != nullptr) display->SetXorMode(kVtXorMode);
  const Arrows a = arrows_for(box, quadrant_of(arrowAngle));
  VtPath3f path;
  add_arrow(path, a, 0, 1);
  const bool alongX = y_head_along_x(render->GetViewTransform()->GetRotation());
  add_arrow(path, a, 1, alongX ? 0 : 2);
  add_arrow(path, a, 2, 1);
  VtPen grey = VtPen::Solid(VtColor(128, 128, 128));
  grey.width = kFeedbackPenWidth;
  render->DrawPolyline3D(path, grey);
  add_frame(path, box);
  render->DrawPolyline3D(path, VtSelection::GetHandlePen());
  if (display != nullptr) display->SetXorMode(savedMode);
}
