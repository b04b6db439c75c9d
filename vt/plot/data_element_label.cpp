// A data element's point labels and markers.
#include "vt/chart/chart.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/data_element.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"
#include "vt/plot/series_label.h"

float VtDataElement::GetLabelCoordinate(VtPoint2f size, float base, float end, int horizontal,
                                        int point) const {
  VtSeries *owner = GetSeries();
  const int code = owner != nullptr ? owner->GetPointLabelLocation(point) : 0;
  const float spacing =
      owner != nullptr ? static_cast<float>(owner->GetPointLabelBlock(point).GetMargin()) : 0.0f;
  float gap = spacing + (horizontal != 0 ? size.x : size.y);
  // A bar that grows toward smaller coordinates takes its label the other
  // way.
  if (base > end) gap = -gap;
  switch (code == 5 ? 2 : code) {
    case 2:
      return end - gap;  // inside the end
    case 3:
      return (base + end) / 2;
    case 4:
      return base + gap;  // inside the base
    default:
      return end + gap;  // outside the end
  }
}

VtSeriesLabel *VtDataElement::LayoutPointLabel(VtRenderDriverBase &driver, int point,
                                               VtPoint2f *size) {
  VtSeries *owner = GetSeries();
  if (owner == nullptr || owner->GetPointLabelLocation(point) == 0) return nullptr;
  // The plot's label pass gives the point's own block its text; a label
  // shown since the last layout (a redraw, not a new layout) gets it now.
  // A custom text is the user's: the pass leaves it, so it is not run for
  // it at every point's drawing.
  const VtSeriesPoint *record = owner->FindPoint(point);
  int custom = 0, flags = 0;
  owner->GetPointLabelContents(point, &custom, &flags);
  VtChart *chart = owner->GetChart();
  VtChartPlot *plot = chart != nullptr ? chart->GetPlot() : nullptr;
  const bool untold = record == nullptr || (custom == 0 && record->label.GetText() == nullptr);
  if (untold && plot != nullptr && plot->GetPainter() != nullptr)
    plot->GetPainter()->LayoutSeriesLabels(plot, chart, owner, GetDataSource());
  VtSeriesLabel &block = owner->GetPointLabelBlock(point);
  block.SetAutoPlacement(-1);
  if (block.Layout(driver) != VT_OK) return nullptr;
  const VtPoint2i extent = block.GetOffset();
  *size = VtPoint2f(static_cast<float>(extent.x), static_cast<float>(extent.y));
  return &block;
}

void VtDataElement::DrawLabelBlock(VtRenderDriverBase &driver, VtSeriesLabel &block,
                                   VtPoint2f centre, VtPoint2f size, int point, VtPoint2f target) {
  VtSeries *owner = GetSeries();
  VtChPointLabelTag tag;
  tag.dataSource = GetDataSource();
  tag.series = owner;
  tag.pointIndex = point;
  tag.tagCode = VT_TAG_TEXT;
  VtItemScope scope(driver, &tag);
  const VtPoint2i corner(static_cast<int>(centre.x - size.x / 2),
                         static_cast<int>(centre.y - size.y / 2));
  block.Layout(driver, owner->GetPointLabelLeader(point), corner, owner->GetPointLabelOffset(point),
               VtPoint2i(static_cast<int>(target.x), static_cast<int>(target.y)), labelClip);
}

void VtDataElement::DrawPointLabel(VtRenderDriverBase &driver, VtPoint2f base, VtPoint2f end,
                                   int horizontal, int point, int) {
  VtPoint2f size;
  VtSeriesLabel *block = LayoutPointLabel(driver, point, &size);
  if (block == nullptr) return;
  // The leader runs to the middle of the bar's end.
  VtPoint2f centre, target;
  if (horizontal != 0) {
    target = VtPoint2f(end.x, (base.y + end.y) / 2);
    centre = VtPoint2f(GetLabelCoordinate(size, base.x, end.x, horizontal, point), target.y);
  } else {
    target = VtPoint2f((base.x + end.x) / 2, end.y);
    centre = VtPoint2f(target.x, GetLabelCoordinate(size, base.y, end.y, horizontal, point));
  }
  DrawLabelBlock(driver, *block, centre, size, point, target);
}

void VtDataElement::DrawMarker(VtRenderDriverBase &driver, int point, VtPoint2f at) {
  VtSeries *owner = GetSeries();
  if (owner == nullptr) return;
  const VtMarker &marker = owner->GetPointMarker(point);
  if (!(marker.size > 0.0f)) return;
  VtChPointTag tag;
  tag.dataSource = GetDataSource();
  tag.pointIndex = point;
  owner->BeginPick(driver, &tag);
  driver.DrawMarker3D(VtPoint3fFrom2f(at), marker);
  vt_end_item(driver, &tag);
}
