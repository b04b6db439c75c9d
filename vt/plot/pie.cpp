/*
 * Builds a flat pie from its source's values, finds the largest radius its cell allows, and draws
 * the wedges. Layout puts the slices into a tree ordered by their own comparison, turns running
 * sums into angles, measures the labels and then fits the radius, each step reading what earlier
 * ones stored. Draw works from that state, so Layout has to run first. The slice comparison also
 * orders the 3D pie's second tree, by depth.
 */
#include "vt/plot/pie.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/numeric.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

VT_CONCRETE(VtSlice)
VT_CONCRETE(VtPie2D)
VT_CONCRETE(VtPie3D)
VT_CONCRETE(VtDonut)

namespace {

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

int sign_of(float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The angular distance of an angle from the back of the pie at 90.
float from_back(float a) {
  // The branches meet without a jump: 90 gives 0, 200 gives 110, 270 gives 180 and 300 gives 150.
  a = vt_normalize_degrees(a);
  if (a < 90) return 90 - a;
  if (a < 270) return a - 90;
  return 450 - a;
}

}  // namespace

int VtSlice::Compare(const VtObject *other) const {
  if (other == nullptr) return 1;
  // Another class: by class name, the same at every run.
  if (!other->IsA(&VtSlice::classInfo)) {
    const int order = std::strcmp(GetClassName(), other->GetClassName());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }
  return CompareSlices(*static_cast<const VtSlice *>(other));
}

int VtSlice::CopyFrom(const VtObject *other) {
  if (other == nullptr || !other->IsA(&VtSlice::classInfo)) return VT_INCOMPATIBLE;
  const auto &from = *static_cast<const VtSlice *>(other);
  // The series pointer is copied without a reference. sortMode and labelSize are left alone;
  // AddDepthSlice sets both on its copies.
  series = from.series;
  index = from.index;
  value = from.value;
  startAngle = from.startAngle;
  sweepAngle = from.sweepAngle;
  midAngle = from.midAngle;
  drawStartSide = from.drawStartSide;
  drawEndSide = from.drawEndSide;
  return VT_OK;
}

float VtSlice::GetDepthKey() const {
  const float s = startAngle;
  const float e = s + sweepAngle;
  // A slice across the front at 270, or at 630 once it runs past 360, gets the largest key.
  // Otherwise the farther end decides: 100 to 160 gives max(10, 70) = 70.
  if ((s < 270 && 270 < e) || (s < 630 && 630 < e)) return 180;
  return std::max(from_back(s), from_back(e));
}

int VtSlice::CompareSlices(const VtSlice &other) const {
  // Giving 0 for the same object alone keeps slices of equal value distinct. The order follows
  // this slice's sortMode, so slices compared with each other need the same one.
  if (&other == this) return 0;
  int order = 0;
  if (sortMode == 1) order = sign_of(value, other.value);
  if (sortMode == 2) order = sign_of(other.value, value);
  if (sortMode == 3) order = sign_of(GetDepthKey(), other.GetDepthKey());
  if (order != 0) return order;
  return index < other.index ? -1 : 1;
}

float pie_slice_fit(const VtSlice &slice, VtPoint2f half, float explode,
                    const VtPieLabelFit *label) {
  if (slice.sweepAngle == 360) return std::min(half.x, half.y);
  // Turned into the first quadrant, the cell's sides (and the label's)
  // exchanged for the odd quadrants.
  const int q = static_cast<int>(slice.midAngle / 90);
  // A slice from 100 to 160 has its middle at 130, so q is 1 and it is treated as 10 to 70 with
  // the cell's sides swapped.
  const float turn = 90.0f * static_cast<float>(q);
  const bool exchanged = q == 1 || q == 3;
  if (exchanged) std::swap(half.x, half.y);
  const float s = slice.startAngle - turn;
  const float m = slice.midAngle - turn;
  const float e = vt_normalize_degrees(s + slice.sweepAngle);
  const float before = e - slice.sweepAngle;  // below 0 when the slice holds angle 0
  const VtPoint2f d(std::cos(radians(m)), std::sin(radians(m)));
  // The reach is per unit of radius. A slice from 350 to 30 has before = -10, so it holds the x
  // axis and reaches a full 1 there; an end at or past 90 does the same for y.
  const VtPoint2f reach(explode * d.x + (before > 0 ? std::cos(radians(before)) : 1.0f),
                        explode * d.y + (e >= 90 ? 1.0f : std::sin(radians(e))));
  // A reach of 0 one way leaves the other way to decide.
  VtPoint2f r(reach.x > 0 ? half.x / reach.x : half.x * 1e6f,
              reach.y > 0 ? half.y / reach.y : half.y * 1e6f);
  // The limit below solves ((1 + explode) * r + gap) * along = room for r, using the distance
  // GetLabelAnchor gives an outside label. Room 300, along 0.5, gap 50 and explode 0.25 give (600
  // - 50) / 1.25 = 440.
  if (label != nullptr && label->outside != 0) {
    VtPoint2f size = label->size;
    if (exchanged) std::swap(size.x, size.y);
    // The radius at which the label's far side meets `room` along `along`.
    auto limit = [&](float *bound, float room, float along) {
      *bound = std::min(*bound, (room / along - label->gap) / (1 + explode));
    };
    if (label->leader == kVtPieLeaderElbow) {
      // The elbow's run lies across the slice's side of the cell.
      const float w = exchanged ? size.x / 2 : size.x + kVtPieElbowRun;
      const float t = exchanged ? size.y + kVtPieElbowRun : size.y / 2;
      // Nearly square to an axis, the division would blow up, while the radius hardly moves the
      // label along that axis.
      if (d.x > 0.01f) limit(&r.x, half.x - w, d.x);
      if (d.y > 0.01f) limit(&r.y, half.y - t, d.y);
    } else {
      // 67.5 and 22.5 are octant borders of GetLabelAnchor: below 67.5 the label stands to the
      // side and costs its full width, from there on it is centred and costs half.
      if (m < 67.5f) {
        limit(&r.x, half.x - size.x, d.x);
      } else if (d.x > 0.01f) {
        limit(&r.x, half.x - size.x / 2, d.x);
      }
      if (m >= 22.5f) {
        limit(&r.y, half.y - size.y, d.y);
      } else if (d.y > 0.01f) {
        limit(&r.y, half.y - size.y / 2, d.y);
      }
    }
  }
  return std::min(r.x, r.y);
}

VtPie2D::VtPie2D() = default;

int VtPie2D::Layout(VtRenderDriverBase *driver, VtChartPlot *plot, const VtPieSource &source,
                    int pie) {
  slices.RemoveAll();
  pieIndex = pie;
  total = 0;
  int status = VT_OK;
  for (int i = 0; i < source.GetSliceCount(); i++) {
    VtSeries *series = source.GetSliceSeries(i);
    const float value = source.GetSliceValue(i, pie);
    // A hidden series passes this test: its value must count in the total to keep its gap, and
    // SetAngles drops its slice afterwards.
    if (series == nullptr || series->IsMethodOptionSet() || value == 0) continue;
    VtSlice *slice = vt_new<VtSlice>();
    if (slice == nullptr) {
      status = VT_NOT_DRAWN;
      break;
    }
    slice->series = series;
    slice->index = static_cast<uint32_t>(i);
    // A negative value takes the share of its size: -30 beside 70 fills 30 percent of the circle.
    slice->value = std::fabs(value);
    // CompareSlices reads sortMode, value and index, so they are set before the slice enters the
    // tree.
    slice->sortMode = plot->GetSliceSortOrder();
    total += slice->value;
    VtPosition at = nullptr;
    const int added = slices.Add(slice, &at);
    slice->Release();  // the tree holds it
    if (added != VT_OK) {
      status = VT_NOT_DRAWN;
      break;
    }
  }
  // Angles need the finished total, label texts need the fractions, and the fit needs angles and
  // label sizes, which fixes this order. After a failure the steps still run on the slices already
  // in the tree.
  SetAngles(plot);
  bounds = source.GetPieCell(pie, labelsOff);
  if (driver != nullptr && labelsOff == 0) MeasureLabels(*driver, plot);
  // Large labels can push the fit to 0 or below; the floor of 1 keeps the radius positive.
  radius = std::max(FitRadius(plot), 1.0f);
  const int mode = plot->GetPieTotalMode();
  sizeValue = mode == 1 ? total : (mode == 2 ? source.GetSliceValue(-1, pie) : 1.0f);
  if (sizeValue < 0) sizeValue = 1.0f;
  return status;
}

float VtPie2D::FitRadius(const VtChartPlot *plot) const {
  const VtPoint2f half((bounds.max.x - bounds.min.x) / 2, (bounds.max.y - bounds.min.y) / 2);
  float fit = std::min(half.x, half.y);
  VtPosition at = nullptr;
  for (VtObject *o = slices.GetFirst(&at); o != nullptr; o = slices.GetNext(&at)) {
    const auto &slice = *static_cast<const VtSlice *>(o);
    VtPieLabelFit label;
    label.outside = GetLabelLocation(slice) == kVtPieLabelOutside ? -1 : 0;
    label.leader = slice.series->GetPointLabelLeader(pieIndex);
    label.size = slice.labelSize;
    label.gap = plot->GetSubPlotMargin(pieIndex);
    fit = std::min(fit, pie_slice_fit(slice, half, GetExplode(slice), &label));
  }
  return fit;
}

VtPoint2f VtPie2D::GetCentre() const {
  return VtPoint2f((bounds.min.x + bounds.max.x) / 2, (bounds.min.y + bounds.max.y) / 2);
}

VtSlice *VtPie2D::FindSlice(const VtSeries *series) const {
  VtPosition at = nullptr;
  for (VtObject *o = slices.GetFirst(&at); o != nullptr; o = slices.GetNext(&at)) {
    if (static_cast<VtSlice *>(o)->series == series) return static_cast<VtSlice *>(o);
  }
  return nullptr;
}

void VtPie2D::SetAngles(const VtChartPlot *plot) {
  const float origin = plot->GetStartAngle();
  float sum = 0;
  float previous = origin;
  VtPosition at = nullptr;
  for (VtObject *o = slices.GetFirst(&at); o != nullptr; o = slices.GetNext(&at)) {
    auto *slice = static_cast<VtSlice *>(o);
    sum += slice->value;
    // Ends come from the running sum, so rounding in the sweeps does not pile up. Values 1 and 3
    // from origin 90 give 90 to 180 and 180 to 450; clockwise they give 0 to 90 and 90 to 360, the
    // start still being the lower angle.
    const float a = sum * 360 / total;
    float end = 0;
    if (plot->GetClockwise() == 0) {
      end = a + origin;
      slice->startAngle = vt_normalize_degrees(previous);
      slice->sweepAngle = end - previous;
    } else {
      end = origin - a;
      slice->startAngle = vt_normalize_degrees(end);
      slice->sweepAngle = previous - end;
    }
    slice->fraction = slice->value / total;
    slice->midAngle = slice->sweepAngle == 360
                          ? 90
                          : vt_normalize_degrees(slice->startAngle + slice->sweepAngle / 2);
    previous = end;
  }
  RemoveHiddenSlices();
}

// A hidden series keeps its share of the circle as a gap.
void VtPie2D::RemoveHiddenSlices() {
  // The walk starts afresh after each removal, as the tree under its position has changed. A
  // failed Remove ends it, or the same slice would be found for ever.
  for (;;) {
    VtObject *hidden = nullptr;
    VtPosition at = nullptr;
    for (VtObject *o = slices.GetFirst(&at); o != nullptr && hidden == nullptr;
         o = slices.GetNext(&at)) {
      if (static_cast<VtSlice *>(o)->series->IsHidden()) hidden = o;
    }
    if (hidden == nullptr) return;
    VtObject *removed = nullptr;
    if (slices.Remove(hidden, &removed) != VT_OK) return;
    if (removed != nullptr) removed->Release();
  }
}

VtPoint2f VtPie2D::ProjectPoint(VtPoint2f point, float, int, const VtTransform3 *) const {
  return point;
}

int VtPie2D::Draw(VtRenderDriverBase &driver, VtChartPlot *plot) {
  const VtPoint2f centre = GetCentre();
  bool drawn = true;
  VtPosition at = nullptr;
  for (VtObject *o = slices.GetFirst(&at); o != nullptr && drawn; o = slices.GetNext(&at)) {
    const auto *slice = static_cast<VtSlice *>(o);
    // An exploded slice moves out along its middle.
    const float out = radius * GetExplode(*slice);
    const float mid = radians(slice->midAngle);
    const VtPoint2f at_centre(centre.x + out * std::cos(mid), centre.y + out * std::sin(mid));
    const VtArc2f wedge(VtSegment2f(at_centre, VtPoint2f(radius, radius)), slice->startAngle,
                        slice->sweepAngle);
    VtChPointTag tag;
    tag.pointIndex = pieIndex;
    slice->series->BeginPick(driver, &tag);
    drawn = driver.DrawArc(wedge, 2, slice->series->GetPointBrush(pieIndex),
                           slice->series->GetPointPen(pieIndex)) != 0;
    // Runs after a failed arc too, so that BeginPick is matched.
    vt_end_item(driver, &tag);
  }
  if (!drawn) return VT_NOT_DRAWN;
  // Labels follow the last wedge so that no wedge covers them. They get the unexploded centre
  // because GetLabelAnchor adds the explode offset itself.
  return DrawLabels(driver, plot, centre, 0, nullptr);
}
