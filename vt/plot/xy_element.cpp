// Labels, markers and drop lines of the scatter element.
#include "vt/plot/xy_element.h"

#include <algorithm>

#include "vt/graphics/render_driver_base.h"

namespace {

// ComputeVertex in VtXYMethod puts -1 in flag 1 when the series breaks at gaps and the point lacks
// its x or y. Without gap breaking the flag stays 0 and the vertex counts as present.
bool is_missing(const VtPathVertex &v) { return v.TestFlag1() != 0; }

}  // namespace

VtXY2dElement::VtXY2dElement(VtChartPlot *owner, VtChartDataSource *source, VtSeries *series,
                             float depth, float ribbon)
    : VtPolyline2dElement(source, series, depth, ribbon) {
  // The base constructor receives no plot, so it is kept here; DrawMarker needs it for each clip.
  plot.Assign(owner);
}

VtPoint2f VtXY2dElement::MarkerPosition(int vertex) const {
  const VtSeries *owner = GetSeries();
  const int point = PointOfVertex(vertex);
  // A location code other than 0 is enough to choose markerPath, even when the marker size is 0.
  // The vertex index must be valid in whichever path is chosen.
  const bool marked =
      owner->GetPointMarker(point).size > 0.0f || owner->GetPointLabelLocation(point) != 0;
  const VtPath2f &path = marked ? markerPath : pointPath;
  return path.GetVertex(static_cast<uint32_t>(vertex));
}

void VtXY2dElement::DrawLabel(VtRenderDriverBase &driver, int) {
  VtSeries *owner = GetSeries();
  if (owner == nullptr) return;
  const int count = static_cast<int>(markerPath.GetCount());
  for (int i = 0; i < count; i++) {
    const VtPathVertex &v = markerPath.GetVertex(static_cast<uint32_t>(i));
    const int point = PointOfVertex(i);
    VtPoint2f size;
    // The missing test comes first, so no label is laid out for a gap. A null block also means
    // there is nothing to draw for this point.
    VtSeriesLabel *block = is_missing(v) ? nullptr : LayoutPointLabel(driver, point, &size);
    if (block == nullptr) continue;
    // Beside the marker by the spacing and half the label's extent.
    const float spacing = static_cast<float>(block->GetMargin());
    // Only centre moves; v goes on to DrawLabelBlock unchanged as the marker's own place. With
    // spacing 4 and a label 20 wide, code 8 shifts the centre by 4 + 10 = 14, which leaves 4
    // between v and the label's near edge. Codes outside the four cases leave the label centred on
    // v.
    VtPoint2f centre = v;
    switch (owner->GetPointLabelLocation(point)) {
      case 1:
        centre.y += spacing + size.y / 2;
        break;
      case 2:
        centre.y -= spacing + size.y / 2;
        break;
      case 7:
        centre.x -= spacing + size.x / 2;
        break;
      case 8:
        centre.x += spacing + size.x / 2;
        break;
      default:
        break;
    }
    DrawLabelBlock(driver, *block, centre, size, point, v);
  }
  // Markers come after the whole label loop, so they paint over labels that overlap them.
  DrawMarkers(driver);
}

void VtXY2dElement::DrawMarker(VtRenderDriverBase &driver, int point, VtPoint2f at) {
  // EndClip is reached only after a BeginClip that returned VT_OK, which keeps the two paired for
  // each marker.
  if (BeginClip(driver, plot.Get()) != VT_OK) return;
  VtPolyline2dElement::DrawMarker(driver, point, at);
  EndClip(driver, plot.Get());
}

void VtXY2dElement::DrawDropLines(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  if (owner == nullptr) return;
  const bool vertical = owner->GetGuideLines1() != 0;
  const bool horizontal = owner->GetGuideLines2() != 0;
  if (!vertical && !horizontal) return;
  // MarkerPosition may read either path, so the shorter one bounds the loop: with 5 marker
  // vertices and 3 point vertices, only 0 to 2 are visited.
  const int count = static_cast<int>(std::min(markerPath.GetCount(), pointPath.GetCount()));
  for (int i = 0; i < count; i++) {
    if (is_missing(markerPath.GetVertex(static_cast<uint32_t>(i)))) continue;
    const VtPoint2f at = MarkerPosition(i);
    const VtPen &pen = owner->GetEdgePen();
    if (vertical) driver.DrawLineF(VtPoint2f(at.x, axesOrigin.y), at, pen);
    if (horizontal) driver.DrawLineF(VtPoint2f(axesOrigin.x, at.y), at, pen);
  }
}
