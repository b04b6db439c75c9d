// A pie's slice labels: where each goes, its size and the room it takes
// from the radius, its leader line, and how far the labels reach up and
// down.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/pie.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

namespace {

VtPoint2f direction(float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  return VtPoint2f(std::cos(a), std::sin(a));
}

VtPoint2f along(VtPoint2f from, VtPoint2f d, float distance) {
  return VtPoint2f(from.x + distance * d.x, from.y + distance * d.y);
}

bool on_right(const VtSlice &slice) { return slice.midAngle <= 90 || slice.midAngle >= 270; }

// The label's corner for its anchor and alignment.
VtPoint2f placed(VtPoint2f anchor, int alignment, VtPoint2f size) {
  // The corner is the lower left one, with y running up: a 40 by 10 label anchored at (100, 100)
  // goes to (60, 95) for 0x22 and to (80, 90) for 0x41.
  if ((alignment & 3) == 2) anchor.x -= size.x;
  if ((alignment & 3) == 1) anchor.x -= size.x / 2;
  if ((alignment & 0x40) != 0) anchor.y -= size.y;
  if ((alignment & 0x20) != 0) anchor.y -= size.y / 2;
  return anchor;
}

// A leader's outer points follow the label the user moved.
VtPoint2f moved(VtPoint2f p, VtPoint2i offset) {
  return VtPoint2f(p.x + static_cast<float>(offset.x), p.y + static_cast<float>(offset.y));
}

}  // namespace

int VtPie2D::GetLabelLocation(const VtSlice &slice) const {
  // Labels off wins over everything else; after that a full disc takes the centre whatever its
  // series asks for.
  if (labelsOff != 0) return 0;
  if (slice.sweepAngle == 360) return kVtPieLabelCentre;
  return slice.series->GetPointLabelLocation(pieIndex);
}

float VtPie2D::GetExplode(const VtSlice &slice) const {
  return slice.sweepAngle == 360 ? 0.0f : slice.series->GetPointOffset(pieIndex);
}

VtPieLabelAnchor VtPie2D::GetLabelAnchor(const VtSlice &slice, float gap) const {
  VtPieLabelAnchor anchor;
  const int location = GetLabelLocation(slice);
  const float explode = GetExplode(slice);
  const float mid = slice.midAngle;
  if (slice.sweepAngle == 360) {
    anchor.alignment = 0x21;
  } else if (location == kVtPieLabelOutside) {
    // pie_slice_fit solves this same distance for the radius, so a change here needs one there.
    anchor.distance = (1 + explode) * radius + gap;
    if (slice.series->GetPointLabelLeader(pieIndex) == kVtPieLeaderElbow) {
      // For an elbow the vertical bits matter only to ProjectPoint: in a 3D pie the lower half's
      // labels start from the slab's full height, the upper half's from 0. DrawLabel and
      // GetVerticalExtents then place the text with 0x20 or 0x22 instead.
      anchor.alignment = (on_right(slice) ? 0 : 2) + (mid > 180 ? 0x40 : 0);
    } else {
      // By octant, from the right going counter-clockwise.
      static constexpr int kOctants[9] = {0x20, 0, 1, 2, 0x22, 0x42, 0x41, 0x40, 0x20};
      // A middle of 100 falls in slot 2, centred and standing on the anchor; 225 in slot 5, right
      // end and hanging; 350 in slot 8, which repeats slot 0 because both lie around the +x axis.
      anchor.alignment = kOctants[std::clamp(static_cast<int>((mid + 22.5f) / 45), 0, 8)];
    }
  } else {
    // With radius 100 and an explode of 0.2 the label sits 80 out, so it travels with its slice.
    anchor.distance = radius * (explode + 0.6f);
    anchor.alignment = 0x21;
  }
  return anchor;
}

void VtPie2D::MeasureLabels(VtRenderDriverBase &driver, VtChartPlot *plot) {
  VtPosition at = nullptr;
  for (VtObject *o = slices.GetFirst(&at); o != nullptr; o = slices.GetNext(&at)) {
    auto &slice = *static_cast<VtSlice *>(o);
    // Cleared first, so a slice without a label, or one whose layout fails, keeps (0, 0) and adds
    // no width or height to the fit.
    slice.labelSize = VtPoint2f();
    if (GetLabelLocation(slice) == 0) continue;
    // The label reads as the series' contents flags ask: names, the
    // value, the slice's share of the pie.
    VtChart *chart = slice.series->GetChart();
    // The text has to be set before the block is laid out, as its size depends on it. DrawLabel
    // later draws this same block.
    slice.series->UpdatePointLabelText(chart, plot,
                                       chart != nullptr ? chart->GetDataSource() : nullptr,
                                       pieIndex, slice.value, slice.fraction);
    VtTextBlock &block = slice.series->GetPointLabelBlock(pieIndex);
    block.SetAutoPlacement(-1);
    if (block.Layout(driver) != VT_OK) continue;
    const VtPoint2i extent = block.GetOffset();
    slice.labelSize = VtPoint2f(static_cast<float>(extent.x), static_cast<float>(extent.y));
  }
}

int VtPie2D::DrawLabels(VtRenderDriverBase &driver, VtChartPlot *plot, VtPoint2f centre,
                        float height, const VtTransform3 *matrix) {
  bool drawn = true;
  VtPosition at = nullptr;
  for (VtObject *o = slices.GetFirst(&at); o != nullptr && drawn; o = slices.GetNext(&at)) {
    const auto &slice = *static_cast<const VtSlice *>(o);
    if (GetLabelLocation(slice) != 0)
      drawn = DrawLabel(driver, plot, slice, centre, height, matrix);
  }
  return drawn ? VT_OK : VT_NOT_DRAWN;
}

bool VtPie2D::DrawLabel(VtRenderDriverBase &driver, VtChartPlot *plot, const VtSlice &slice,
                        VtPoint2f centre, float height, const VtTransform3 *matrix) {
  VtSeries *series = slice.series;
  VtChPointLabelTag tag;
  tag.series = series;
  tag.pointIndex = pieIndex;
  tag.tagCode = VT_TAG_TEXT;
  if (series->GetChart() != nullptr) tag.dataSource = series->GetChart()->GetDataSource();
  vt_begin_item(driver, vt_chart_tag_sink(), &tag);
  const int location = GetLabelLocation(slice);
  const VtPoint2f d = direction(slice.midAngle);
  // An inside label gets height 0, so it lies in the plane at 0 even though its 0x21 alignment
  // asks for half the height.
  const float z = location == kVtPieLabelOutside ? height : 0.0f;
  const float gap = plot->GetSubPlotMargin(pieIndex);
  const VtPieLabelAnchor place = GetLabelAnchor(slice, gap);
  int alignment = place.alignment;
  VtPoint2f anchor = ProjectPoint(along(centre, d, place.distance), z, alignment, matrix);
  const int leader = series->GetPointLabelLeader(pieIndex);
  bool drawn = true;
  if (location == kVtPieLabelOutside && leader != 0) {
    const VtPoint2i offset = series->GetPointLabelOffset(pieIndex);
    const float rim = (1 + GetExplode(slice)) * radius;
    VtPath2i path;
    // With rim 200 and gap 100 the line starts at 240. A straight leader ends at 260, 40 short of
    // the anchor at 300; an elbow goes on to the anchor and 100 sideways, and its text starts 140
    // sideways.
    path.AddPoint(ProjectPoint(along(centre, d, rim + kVtPieLeaderStart), z, alignment, matrix));
    if (leader == kVtPieLeaderElbow) {
      path.AddPoint(moved(anchor, offset));
      const float run = on_right(slice) ? kVtPieElbowRun : -kVtPieElbowRun;
      // pie_slice_fit allows for this same run beside the label's width.
      anchor.x += run;
      const float back = on_right(slice) ? -kVtPieLeaderStart : kVtPieLeaderStart;
      path.AddPoint(moved(VtPoint2f(anchor.x + back, anchor.y), offset));
      alignment = on_right(slice) ? 0x20 : 0x22;
    } else {
      const VtPoint2f end = along(centre, d, gap + rim - kVtPieLeaderStart);
      path.AddPoint(moved(ProjectPoint(end, z, alignment, matrix), offset));
    }
    drawn = driver.DrawPolyline(path, VtPen::Black) != 0;
  }
  VtTextBlock &block = series->GetPointLabelBlock(pieIndex);
  if (drawn) {
    const VtPoint2f corner = placed(anchor, alignment, slice.labelSize);
    // The text takes the same offset as the leader's outer points, so a moved label stays with its
    // line.
    block.SetPosition(VtPoint2i(static_cast<int>(corner.x), static_cast<int>(corner.y)) +
                      series->GetPointLabelOffset(pieIndex));
    drawn = block.Draw(driver) == VT_OK;
  }
  // Reached after a failed leader or text as well, to match vt_begin_item.
  vt_end_item(driver, &tag);
  return drawn;
}

void VtPie2D::GetVerticalExtents(const VtChartPlot *plot, float *below, float *above) const {
  *below = *above = 0;
  VtPosition at = nullptr;
  for (VtObject *o = slices.GetFirst(&at); o != nullptr; o = slices.GetNext(&at)) {
    const auto &slice = *static_cast<const VtSlice *>(o);
    const float s = slice.startAngle;
    const float e = s + slice.sweepAngle;
    const float y1 = radius * direction(s).y;
    const float y2 = radius * direction(e).y;
    // The slice's tip lies at the centre, so 0 belongs to both ranges.
    float low = std::min({0.0f, y1, y2});
    float high = std::max({0.0f, y1, y2});
    // An arc across the bottom or top reaches farther than its ends: 200 to 300 holds 270, and 300
    // to 470 holds 450, the top again.
    if ((s <= 270 && 270 <= e) || e >= 630) low = -radius;
    if ((s <= 90 && 90 <= e) || e >= 450) high = radius;
    const float explode = GetExplode(slice);
    if (explode != 0) {
      // Radius 100, explode 0.2 and a middle of 90 lift the slice by 20: a top of 100 becomes 120,
      // while a low end of 0 would become 20 and is held at 0.
      const float shift = explode * radius * direction(slice.midAngle).y;
      low = std::min(low + shift, 0.0f);
      high = std::max(high + shift, 0.0f);
    }
    if (GetLabelLocation(slice) != 0) {
      const VtPieLabelAnchor place = GetLabelAnchor(slice, plot->GetSubPlotMargin(pieIndex));
      int alignment = place.alignment;
      if (GetLabelLocation(slice) == kVtPieLabelOutside &&
          slice.series->GetPointLabelLeader(pieIndex) == kVtPieLeaderElbow) {
        // Matches the alignment DrawLabel switches an elbow label to, so the extents fit the drawn
        // text.
        alignment = on_right(slice) ? 0x20 : 0x22;
      }
      const float y = place.distance * direction(slice.midAngle).y;
      const float t = slice.labelSize.y;
      // Only y counts, so the width is 0: y 130 and a height of 20 under 0x20 cover 120 to 140.
      const float bottom = placed(VtPoint2f(0, y), alignment, VtPoint2f(0, t)).y;
      low = std::min(low, bottom);
      high = std::max(high, bottom + t);
    }
    *below = std::min(*below, low);
    *above = std::max(*above, high);
  }
}
