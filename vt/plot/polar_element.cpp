// Labels, drop line ends and clipping of the polar and radar elements.
#include "vt/plot/polar_element.h"

#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"

namespace {

// The label's centre: beside `at` by the spacing and half its extent,
// above (1), below (2), left (7) or right (8); else on it.
VtPoint2f beside(VtPoint2f at, int code, VtPoint2f size, float spacing) {
  // With `at` (100, 50), size (20, 10) and spacing 4, code 1 gives (100, 59) and code 8 gives
  // (114, 50), so the label's near edge stays 4 away from the point.
  switch (code) {
    case 1:
      return VtPoint2f(at.x, at.y + spacing + size.y / 2);
    case 2:
      return VtPoint2f(at.x, at.y - spacing - size.y / 2);
    case 7:
      return VtPoint2f(at.x - spacing - size.x / 2, at.y);
    case 8:
      return VtPoint2f(at.x + spacing + size.x / 2, at.y);
    default:
      return at;
  }
}

// The vertex the series label stands on: 3 the middle, 7 the first, 8
// the last; -1 for another code or an empty path.
int series_label_vertex(int code, int count) {
  // An empty path has to leave first, since codes 3 and 7 would otherwise answer vertex 0. With an
  // even count the middle is the later of the two: 4 vertices give 2.
  if (count == 0) return -1;
  if (code == 3) return count / 2;
  if (code == 7) return 0;
  if (code == 8) return count - 1;
  return -1;
}

}  // namespace

template <typename Base>
int VtCircleElement<Base>::BeginClip(VtRenderDriverBase &driver, VtChartPlot *) {
  viewWas3d = driver.Enable3D(0);
  return 0;
}

template <typename Base>
void VtCircleElement<Base>::EndClip(VtRenderDriverBase &driver, VtChartPlot *) {
  // A view that was already on before BeginClip stays on, so a caller that holds it open still has
  // it afterwards.
  if (viewWas3d == 0) driver.Disable3D(0);
}

template <typename Base>
bool VtCircleElement<Base>::GetBasePoint(int, VtPoint2f *out) const {
  *out = VtPoint2f(0, 0);
  return true;
}

template <typename Base>
bool VtCircleElement<Base>::GetTopPoint(int point, VtPoint2f *out) const {
  if (point < 0 || static_cast<uint32_t>(point) >= this->markerPath.GetCount()) return false;
  *out = this->markerPath.GetVertex(static_cast<uint32_t>(point));
  return true;
}

template <typename Base>
void VtCircleElement<Base>::DrawLabel(VtRenderDriverBase &driver, int) {
  VtSeries *owner = this->GetSeries();
  if (owner == nullptr) return;
  for (uint32_t i = 0; i < this->markerPath.GetCount(); i++) {
    const VtPathVertex &v = this->markerPath.GetVertex(i);
    // The vertex index serves as the point index, so the marker path must be back in point order
    // by now; polar_close_ring sees to that after a ring was opened at a gap.
    const int point = static_cast<int>(i);
    if (v.TestFlag1() != 0) continue;
    VtPoint2f size;
    VtSeriesLabel *block = this->LayoutPointLabel(driver, point, &size);
    if (block == nullptr) continue;
    const float spacing = static_cast<float>(block->GetMargin());
    this->DrawLabelBlock(driver, *block,
                         beside(v, owner->GetPointLabelLocation(point), size, spacing), size, point,
                         v);
  }
  DrawSeriesLabel(driver);
  this->DrawMarkers(driver);
}

template <typename Base>
void VtCircleElement<Base>::DrawSeriesLabel(VtRenderDriverBase &driver) {
  VtSeries *owner = this->GetSeries();
  const int vertex =
      series_label_vertex(owner->GetLabelLocation(), static_cast<int>(this->markerPath.GetCount()));
  if (vertex < 0) return;
  VtTextBlock &block = owner->GetSeriesLabel();
  block.SetAutoPlacement(-1);
  if (block.Layout(driver) != VT_OK) return;
  const VtPoint2f at = this->markerPath.GetVertex(static_cast<uint32_t>(vertex));
  const VtPoint2i extent = block.GetOffset();
  // The fraction is dropped before half the width comes off: x 200.7 with an extent of 51 gives
  // 200 - 25 = 175.
  const VtPoint2i corner(static_cast<int>(at.x) - extent.x / 2,
                         static_cast<int>(at.y) + block.GetMargin());
  VtChSeriesLabelTag tag;
  tag.dataSource = this->GetDataSource();
  tag.series = owner;
  tag.tagCode = VT_TAG_TEXT;
  // The scope is handed the tag's address; declared after the tag, it is destroyed before it.
  VtItemScope scope(driver, &tag);
  block.SetPosition(corner + owner->GetLabelOffset());
  block.Draw(driver);
}

// The member bodies live here and the header declares these instantiations extern, so another base
// needs a line in both places.
template class VtCircleElement<VtXY2dElement>;
template class VtCircleElement<VtPolygon2dElement>;
