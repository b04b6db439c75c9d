// The drawing half of the axis painter: tick walks, the axis line, tick
// marks, grid lines, outlines and the orientation of category labels.
// Everything is drawn in the axis's local plane, the first coordinate
// along the axis (y for a vertical axis) and the other across it.
#include <utility>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_painter.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/chart_element.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/path.h"

namespace {

// The point `along` and `across` the axis, in the plane of an axis whose
// direction is `direction`.
VtPoint3f axis_point(const VtAxis &axis, float along, float across, float depth) {
  // Only direction 1 puts the distance along the axis into y; directions 0 and 2 both use x of the
  // local plane.
  return axis.GetDirection() == 1 ? VtPoint3f(across, along, depth)
                                  : VtPoint3f(along, across, depth);
}

float signed_length(const VtAxis &axis) { return axis.GetLength() * axis.GetDirectionSign(); }

float signed_cross_extent(const VtAxis &axis) {
  return axis.GetCrossExtent() * axis.GetCrossSign();
}

}  // namespace

// The one loop behind both kinds of walk. FirstTick and NextTick move the same record on, and
// their result serves only to end the loop, so a visitor sees the record change from call to call
// and must not keep a pointer to it. A caller's own record has its driver, axis and direction
// overwritten, and is left in its final state after the walk.
template <typename Visit>
void VtAxisPainter::Walk(VtRenderDriverBase *driver, VtAxis *axis, VtTickRecord *record,
                         int withMinor, Visit visit) {
  if (!interval) return;
  VtTickRecord own;
  VtTickRecord &walk = record != nullptr ? *record : own;
  walk.driver = driver;
  walk.axis = axis;
  walk.SetDirection(axis->GetDirection() == 1);
  for (VtTickRecord *at = interval->FirstTick(walk); at != nullptr;
       at = interval->NextTick(walk, withMinor)) {
    visit(walk);
  }
}

void VtAxisPainter::WalkTicks(VtRenderDriverBase *driver, VtAxis *axis, TickOperation operation,
                              int withMinor, VtTickRecord *record) {
  // Calling through a member pointer still dispatches virtually, so passing
  // VtAxisPainter::DrawTickMark reaches the override of a derived painter.
  Walk(driver, axis, record, withMinor, [&](VtTickRecord &at) { (this->*operation)(at); });
}

void VtAxisPainter::WalkTicksWith(VtRenderDriverBase *driver, VtAxis *axis, void *data,
                                  TickFunction function, VtTickRecord *record, int withMinor) {
  // Set before the walk so that GetWalkData answers during it, and cleared after it so that no
  // pointer to the caller's data remains.
  walkData = data;
  Walk(driver, axis, record, withMinor, [&](VtTickRecord &at) { function(walkData, at); });
  walkData = nullptr;
}

void VtAxisPainter::DrawAxisLine(VtRenderDriverBase *driver, VtAxis *axis) {
  axis->DrawTick(driver, VtPoint3f(0, 0, 0), axis_point(*axis, signed_length(*axis), 0, 0));
}

void VtAxisPainter::DrawTickMark(VtTickRecord &record) {
  if (record.axis != nullptr) {
    DrawTickMarkAs(record, record.axis->GetTickStyle(), record.axis->GetTickOutside());
  }
}

// Works out the two ends of a mark across the axis line and draws between them. With a tick length
// of 8, style 3 runs from 8 to 0 for a major tick and 4 to 0 for a minor one, and style 1 from 0
// to -8 or -4. Style 2 goes by `outside` instead: 6 gives 6 to -6, or 3 to -3. The record's axis
// must be set; DrawTickMark checks it.
void VtAxisPainter::DrawTickMarkAs(VtTickRecord &record, int style, float outside) {
  if (record.driver == nullptr) return;
  VtAxis &axis = *record.axis;
  const bool minor = record.minorIndex != 0;
  const float length = axis.GetTickLength() / (minor ? 2 : 1);
  float outer = axis.GetTickLength();
  float inner = outside;
  switch (style) {
    case 2:  // across the line
      outer = outside / (minor ? 2 : 1);
      inner = -outer;
      break;
    case 3:  // outside
      outer = length;
      inner = 0;
      break;
    case 1:  // inside
      outer = 0;
      inner = -length;
      break;
    default:
      break;
  }
  // Outer means the side the labels lie on.
  if (axis.GetLabelSide() < 0) {
    // The ends were worked out for labels on the positive side, so both are mirrored: 8 to 0
    // becomes -8 to 0.
    outer = -outer;
    inner = -inner;
  }
  // Inside a 3D plot the inner half would cut into the plot's walls.
  if (axis.GetDepth() != 0 || axis.GetLineCode() != axis.GetPlaceCode()) inner = 0;
  *record.across = outer;
  // record.across points into record.position, so the first end has to be copied out before the
  // second is written. The record is left at the inner end.
  const VtPoint3f from = VtPoint3fFrom2f(record.position);
  *record.across = inner;
  axis.DrawTick(record.driver, from, VtPoint3fFrom2f(record.position));
}

// Draws in the local plane, from the axis towards negative depth. At 25 along a horizontal axis
// with depth 40 and a signed cross extent of 100, the line goes from (25, 0, 0) to (25, 0, -40)
// and on to (25, 100, -40). Without grid depth the first segment is left out, but the second still
// lies at -40.
void VtAxisPainter::DrawGridLine(VtTickRecord &record) {
  VtAxis &axis = *record.axis;
  const VtPen &pen = record.minorIndex != 0 ? axis.GetMinorGridPen() : axis.GetMajorGridPen();
  const float along = *record.along;
  *record.across = 0;
  const float depth = -axis.GetDepth();
  if (axis.GetDepth() != 0 && axis.GetGridDepth() != 0) {
    DrawGridSegment(record.driver, axis_point(axis, along, 0, 0), axis_point(axis, along, 0, depth),
                    pen);
  }
  DrawGridSegment(record.driver, axis_point(axis, along, 0, depth),
                  axis_point(axis, along, signed_cross_extent(axis), depth), pen);
}

void VtAxisPainter::DrawGridSegment(VtRenderDriverBase *driver, VtPoint3f from, VtPoint3f to,
                                    const VtPen &pen) {
  if (driver == nullptr) return;
  // Draw mode 0 simply drops the third coordinate; the points are not projected here.
  if (driver->GetDrawMode() == 0) {
    driver->DrawLineF(VtPoint2fFrom3f(from), VtPoint2fFrom3f(to), pen);
  } else {
    driver->DrawLine3D(from, to, pen);
  }
}

void VtAxisPainter::DrawAxisPart(VtRenderDriverBase *driver, VtAxis *axis, int part) {
  // 3D labels need drawing in this order, body, scale, then labels. A flat axis only leaves an
  // element holding the axis and part, so the axis must still exist when the chart draws its
  // elements.
  if (axis->AreLabels3D() != 0) {
    // The body now; the ticks and labels go into the scene as elements.
    axis->DrawAxisBody(driver);
    axis->DrawScale(driver, part);
    DrawLabels(driver, axis, part);
    return;
  }
  // A flat axis is drawn whole when the chart draws its elements.
  vt_chart_queue_element(axis->GetChart(), vt_new<VtAxisElement>(axis, part, 0.0f));
}

void VtAxisPainter::DrawTickMarks(VtRenderDriverBase *driver, VtAxis *axis) {
  if (axis->IsPlainStyle() != 0) return;
  DrawAxisLine(driver, axis);
  WalkTicks(driver, axis, &VtAxisPainter::DrawTickMark, -1, nullptr);
}

void VtAxisPainter::DrawGridLines(VtRenderDriverBase *driver, VtAxis *axis) {
  WalkTicks(driver, axis, &VtAxisPainter::DrawGridLine, -1, nullptr);
}

// Appends to the path, so points already there stay in front. A length of 200 and cross extent of
// 100 give the corners (0,0), (200,0), (200,100), (0,100), then (0,50), (200,50), (100,0),
// (100,100); negative signs mirror them without changing the order. The driver must not be null.
void VtAxisPainter::GetOutline(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path) {
  const float l = signed_length(*axis);
  const float w = signed_cross_extent(*axis);
  const float d = -axis->GetDepth();
  const VtPoint2f corners[8] = {{0, 0},     {l, 0},     {l, w},     {0, w},
                                {0, w / 2}, {l, w / 2}, {l / 2, 0}, {l / 2, w}};
  for (const VtPoint2f &c : corners) {
    path.AddPoint(driver->ProjectPoint3(axis_point(*axis, c.x, c.y, d)));
  }
}

void VtAxisPainter::GetLinePoints(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path) {
  const float l = signed_length(*axis);
  // These points lie at depth 0, on the line itself, while GetOutline works at the axis depth.
  for (const float along : {0.0f, l, l / 2}) {
    path.AddPoint(driver->ProjectPoint3(axis_point(*axis, along, 0, 0)));
  }
}

// Chooses orientation, anchor and justification unless the axis keeps its labels' orientation, in
// which case the block is only read. Width and height are exchanged when `vertical` and `upright`
// agree: 60 by 12 becomes 12 by 60 for turned text under a horizontal axis, and for upright text
// on a vertical one.
void VtAxisPainter::OrientLabels(VtRenderDriverBase *driver, VtAxis *axis,
                                 VtAxisPlacement *placement, VtTextBlock *block, float &width,
                                 float &height) const {
  const bool keep = axis->GetKeepLabelOrientation() != 0;
  const bool vertical = axis->GetDirection() == 1;
  const VtView3 *view = driver != nullptr ? driver->GetViewTransform() : nullptr;
  const int projection = view != nullptr ? view->GetProjection() : 0;
  // Flat here means that the view does not turn the axis: there is no view, its rotation is 0, or
  // its projection is one of these two.
  const bool flat = view == nullptr || view->GetRotation() == 0 ||
                    projection == VT_PROJECTION_FLAT || projection == VT_PROJECTION_TOP;
  bool upright = false;
  if (keep) {
    upright = block->GetOrientation() == 0 || block->GetOrientation() == 1;
  } else if (vertical || placement == nullptr) {
    block->SetOrientation(0);
    upright = true;
  } else {
    int f = axis->GetDirection();
    // An oblique view exchanges directions 0 and 2 for this choice. Direction 0 thus becomes 2 and
    // gets orientation 2 even in a rotated view, where without the exchange it would get 3.
    if (projection == VT_PROJECTION_OBLIQUE && f != 1) f = 2 - f;
    block->SetOrientation(f == 2 || (f == 0 && flat) ? 2 : 3);
    block->SetAnchor(2);
  }
  // Reached without `keep` only by a horizontal axis that has no placement: its text stays
  // upright, so the sizes stand and only the justification is set.
  if (vertical != upright) {
    if (!keep) block->SetJustification(2);
    return;
  }
  std::swap(width, height);
  if (!keep) block->SetJustification(block->GetOrientation() == 3 ? 0 : 1);
}
