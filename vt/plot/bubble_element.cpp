/*
 * Orders, draws, labels and picks one point of a bubble series, held as an ellipse in `bubble`.
 * The base class's Draw calls DrawShape, and its label walk calls DrawLabel on the pass set in the
 * constructor. AddHandles and HitTest both take their points from GetHandlePoints, so the spots
 * marked are the spots that can be hit.
 */
#include "vt/plot/bubble_element.h"

#include "vt/graphics/render_driver_base.h"
#include "vt/plot/element_points.h"

VtBubble2dElement::VtBubble2dElement(VtChartDataSource *source, VtSeries *owner, int point,
                                     const VtSegment2f &shape)
    : VtDataElement(source, owner, point, 0.0f, 0.0f), bubble(shape) {
  // Draw asks for pass -1, so a bubble's label waits for DrawLabels with pass 0, after the shapes
  // that could cover it.
  labelPass = 0;
}

int VtBubble2dElement::CompareDepth(const VtDataElement *other) const {
  if (other == this) return 0;
  // Data elements share one class record, so it takes the cast to tell a bubble from another kind.
  const auto *peer = dynamic_cast<const VtBubble2dElement *>(other);
  if (peer == nullptr) return VtDataElement::CompareDepth(other);
  if (bubble.second.x > peer->bubble.second.x) return -1;
  if (bubble.second.x < peer->bubble.second.x) return 1;
  // Equal bubbles keep the order they were made in, the same at every run.
  return GetCreationNumber() < peer->GetCreationNumber() ? -1 : 1;
}

void VtBubble2dElement::DrawShape(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  driver.DrawEllipse(bubble, owner->GetPointBrush(GetPointIndex()),
                     owner->GetPointPen(GetPointIndex()));
}

void VtBubble2dElement::DrawLabel(VtRenderDriverBase &driver, int) {
  const int point = GetPointIndex();
  VtPoint2f size;
  VtSeriesLabel *block = LayoutPointLabel(driver, point, &size);
  if (block == nullptr) return;
  const float spacing = static_cast<float>(block->GetMargin());
  VtPoint2f centre = bubble.first;
  // Codes 1 and 2 above and below, 7 and 8 left and right; others centred.
  switch (GetSeries()->GetPointLabelLocation(point)) {
    case 1:
      // With the centre at 100, radius 30, margin 5 and a label 20 high, the label centres on 145;
      // its lower edge at 135 clears the bubble's top by the margin.
      centre.y += spacing + size.y / 2 + bubble.second.y;
      break;
    case 2:
      centre.y -= spacing + size.y / 2 + bubble.second.y;
      break;
    case 7:
      centre.x -= spacing + size.x / 2 + bubble.second.x;
      break;
    case 8:
      centre.x += spacing + size.x / 2 + bubble.second.x;
      break;
    default:
      break;
  }
  // The leader aims at the bubble's own centre, not at the moved copy.
  DrawLabelBlock(driver, *block, centre, size, point, bubble.first);
}

void VtBubble2dElement::GetHandlePoints(VtPoint3f out[4]) const {
  const VtPoint2f c = bubble.first;
  const VtPoint2f r = bubble.second;
  out[0] = VtPoint3f(c.x, c.y + r.y, 0);
  out[1] = VtPoint3f(c.x, c.y - r.y, 0);
  out[2] = VtPoint3f(c.x + r.x, c.y, 0);
  out[3] = VtPoint3f(c.x - r.x, c.y, 0);
}

void VtBubble2dElement::AddHandles(VtRenderDriverBase &driver, int, VtPath2i *out) {
  VtPoint3f points[4];
  GetHandlePoints(points);
  element_points_add(driver, points, 4, out);
}

bool VtBubble2dElement::HitTest(VtRenderDriverBase &driver, int x, int y, int *point,
                                int tolerance) {
  VtPoint3f points[4];
  GetHandlePoints(points);
  // Only the four rim points count: a click at the centre misses once the radius exceeds the
  // tolerance, and `*point` then stays as it was.
  if (!element_points_hit(driver, points, 4, x, y, tolerance)) return false;
  *point = GetPointIndex();
  return true;
}
