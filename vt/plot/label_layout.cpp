// Placing a series or point label: next to its anchor, shifted back
// inside the plot when it sticks out, with a leader line to its point.
#include <algorithm>
#include <cmath>

#include "vt/base/status.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/numeric.h"
#include "vt/plot/data_element.h"
#include "vt/plot/series_label.h"

namespace {

// Space left between a leader's end and the label or point it belongs to.
constexpr int kLeaderGap = 40;
// Length of the level run before an elbow leader bends.
constexpr int kElbowLength = 100;
constexpr float kLeaderWidth = 20.0f;
constexpr double kRadiansToDegrees = 57.29578;

// The casts cut towards zero, so -3.7 becomes -3, not -4.
VtPoint2i truncated(VtPoint2f p) { return VtPoint2i(static_cast<int>(p.x), static_cast<int>(p.y)); }

VtPoint3f flat(int x, int y) { return VtPoint3f(static_cast<float>(x), static_cast<float>(y), 0); }

// Degrees from `from` towards `to`; straight up or down when the x
// coordinates agree.
double direction(VtPoint2i from, VtPoint2i to) {
  // Two equal points count as straight up, 90 degrees.
  if (to.x == from.x) return to.y >= from.y ? 90.0 : -90.0;
  return std::atan2(static_cast<double>(to.y - from.y), static_cast<double>(to.x - from.x)) *
         kRadiansToDegrees;
}

// The label's edge or corner that faces the target, by 45-degree sector.
VtPoint2i facing_edge(VtPoint2i centre, VtPoint2i half, VtPoint2i target) {
  // Adding half a sector centres each sector on its direction: 30 degrees gives 52.5 / 45, case 1,
  // a corner, while 10 degrees gives 0 and the default, the middle of the max x side.
  const float angle = vt_normalize_degrees(static_cast<float>(direction(centre, target)));
  switch (static_cast<int>((angle + 22.5f) / 45.0f)) {
    case 1:
      return centre + VtPoint2i(half.x, half.y);
    case 2:
      return centre + VtPoint2i(0, half.y);
    case 3:
      return centre + VtPoint2i(-half.x, half.y);
    case 4:
      return centre + VtPoint2i(-half.x, 0);
    case 5:
      return centre - half;
    case 6:
      return centre + VtPoint2i(0, -half.y);
    case 7:
      return centre + VtPoint2i(half.x, -half.y);
    default:
      return centre + VtPoint2i(half.x, 0);
  }
}

}  // namespace

void VtSeriesLabel::ProjectAnchor(VtRenderDriverBase &driver, VtPoint2i point) {
  anchorPoint = point;
  projectedAnchor = truncated(driver.MapPoint(flat(point.x, point.y)));
}

void VtSeriesLabel::BuildOutline(VtRenderDriverBase &driver) {
  const VtPoint2i a = frame.min, b = frame.max;
  const VtPoint2i corners[4] = {a, VtPoint2i(b.x, a.y), b, VtPoint2i(a.x, b.y)};
  for (int i = 0; i < 4; i++) {
    // The shift is in device units and is added after the mapping, so ComputeClipShift has to run
    // first. Mapping each corner by itself keeps the outline right under a map that turns the
    // label.
    const VtPoint2f p = driver.MapPoint(flat(corners[i].x, corners[i].y)) + clipShift;
    const VtPoint2f whole(std::trunc(p.x), std::trunc(p.y));
    if (i == 0) {
      outline.Start(whole, 4);
    } else {
      outline.AddPoint(whole);
    }
  }
}

void VtSeriesLabel::ComputeClipShift(VtRenderDriverBase &driver, const VtRect2f &clip) {
  // An unbounded clip (a 3D plot's) moves nothing.
  clipShift = VtPoint2f(0, 0);
  // Written as a negation so that a width that is not a number also leaves the shift at zero.
  if (!(clip.Width() < kVtUnboundedLabel)) return;
  const VtPoint2i a = frame.min, b = frame.max;
  const VtPoint2i corners[4] = {a, VtPoint2i(b.x, a.y), b, VtPoint2i(a.x, b.y)};
  VtPoint2f low(0, 0), high(0, 0);
  for (int i = 0; i < 4; i++) {
    const VtPoint2f p = driver.MapPoint(flat(corners[i].x, corners[i].y));
    // The first corner seeds both bounds. Growing them from (0, 0) would pull the device origin
    // into the label's box.
    low = i == 0 ? p : VtPoint2f(std::min(low.x, p.x), std::min(low.y, p.y));
    high = i == 0 ? p : VtPoint2f(std::max(high.x, p.x), std::max(high.y, p.y));
  }
  // The clip is in the plot's units, as the frame is: both reach the
  // device through the same map.
  const VtPoint2f c1 = driver.MapPoint(VtPoint3fFrom2f(clip.min));
  const VtPoint2f c2 = driver.MapPoint(VtPoint3fFrom2f(clip.max));
  // The map may flip an axis, so the clip's corners are sorted again in device units.
  const VtPoint2f topLeft(std::min(c1.x, c2.x), std::min(c1.y, c2.y));
  const VtPoint2f bottomRight(std::max(c1.x, c2.x), std::max(c1.y, c2.y));
  auto shift = [](float lowEdge, float highEdge, float from, float to) {
    // The low edge is tested first. Within 0..100, a label at 90..120 moves by -20, and one at
    // -10..130 moves by 10, which leaves its high edge outside.
    if (lowEdge < from) return from - lowEdge;
    if (highEdge > to) return to - highEdge;
    return 0.0f;
  };
  clipShift = VtPoint2f(shift(low.x, high.x, topLeft.x, bottomRight.x),
                        shift(low.y, high.y, topLeft.y, bottomRight.y));
}

int VtSeriesLabel::Layout(VtRenderDriverBase &driver, int leaderKind, VtPoint2i anchor,
                          VtPoint2i offset, VtPoint2i target, const VtRect2f &clip) {
  ProjectAnchor(driver, anchor);
  // The order matters: the position sets the frame that the clip shift is computed from, and the
  // outline needs that shift.
  SetPosition(anchor + offset);
  ComputeClipShift(driver, clip);
  BuildOutline(driver);
  const VtPoint2i shift = truncated(clipShift);
  const VtPoint2i origin = driver.GetOrigin();
  // The label is moved by shifting the driver's origin while its frame stays put. The origin is
  // put back before the status is looked at, so a failed draw leaves the driver as it was.
  driver.SetOrigin(origin + shift);
  const int status = Draw(driver);
  driver.SetOrigin(origin);
  if (status == VT_OK && leaderKind != kVtLeaderNone) DrawLeader(driver, leaderKind, target);
  return status;
}

void VtSeriesLabel::DrawLeader(VtRenderDriverBase &driver, int leaderKind, VtPoint2i target) {
  const VtPoint2i half = GetOffset() / 2;
  // The middle of the label, from which both kinds of leader set out.
  VtPoint2i start = frame.min + half;
  VtPath2i path;
  if (leaderKind == kVtLeaderElbow) {
    const int t = target.x > start.x ? 1 : -1;
    // Starts outside the edge on the target's side. With a centre at 500, a half width of 200 and
    // a target to the right, the leader starts at 740 and bends at 840.
    start.x += t * (half.x + kLeaderGap);
    path.AddPoint(VtPoint2fFromInt(start));
    start.x += t * kElbowLength;
  } else {
    start = facing_edge(start, half, target);
  }
  const auto angle = static_cast<float>(
      std::atan2(static_cast<double>(target.y - start.y), static_cast<double>(target.x - start.x)) *
      kRadiansToDegrees);
  const VtPoint2i gap(static_cast<int>(vt_cos_degrees(angle) * kLeaderGap),
                      static_cast<int>(vt_sin_degrees(angle) * kLeaderGap));
  // An elbow has its gap from the label already, so only a straight leader is moved off the edge
  // here. The target's end is cut back for both.
  if (leaderKind == kVtLeaderStraight) start += gap;
  path.AddPoint(VtPoint2fFromInt(start));
  path.AddPoint(VtPoint2fFromInt(target - gap));
  driver.DrawPolyline(path, VtPen(1, VtColor::Black, kLeaderWidth));
}
