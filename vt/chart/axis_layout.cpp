// Laying an axis out in the plot: measuring, fitting and placing it from
// its axis placement, and mapping scale values to positions along it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "vt/base/numbers.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/category_axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/chart_element.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"

namespace {

constexpr float kFarPosition = 32000.0f;
constexpr int kXYChartType = 16;

// Positions never leave the range the drivers draw in; NaN is the start.
float clamp_position(double p) {
  // Written as a negated test so that NaN lands here too, since a comparison with NaN is false:
  // NaN gives 0, -50000 gives -32000, and 40000 passes on to the next line and gives 32000.
  if (!(p > -kFarPosition)) return std::isnan(p) ? 0.0f : -kFarPosition;
  return p < kFarPosition ? static_cast<float>(p) : kFarPosition;
}

// The projection a layout measures in. The plot's view has it before the
// driver is given the view; the driver still holds the one it drew with
// last, and a first layout would then measure otherwise than the next.
int layout_projection(VtRenderDriverBase *driver, VtChart *chart) {
  // A chart without a plot falls back to the driver's view, and 0 stands in when there is no view
  // either.
  const VtChartPlot *plot = chart != nullptr ? chart->GetPlot() : nullptr;
  if (plot != nullptr) return plot->GetView().GetProjection();
  const VtViewTransform3 *view = driver != nullptr ? driver->GetViewTransform() : nullptr;
  return view != nullptr ? view->GetProjection() : 0;
}

}  // namespace

// Copies the placement's plane and signs into the axis, because the title, crossing and position
// methods read them from the axis and not from a placement. sideCode is kept for FacingTest, which
// picks its side vector by it.
void VtAxis::TakeFrame(VtAxisPlacement *placement) {
  crossDirection = placement->labelPlane;
  directionSign = placement->signA;
  labelSide = placement->signB;
  scaleSign = placement->signC;
  crossSign = placement->signD;
  sideCode = placement->labelPlane == 2 ? 2 : 0;
}

// Takes the frame and measures title and labels. SetLabelBand and PlaceTitle use the title size
// and signs found here, so this has to run before them. laidOut starts at -1 on each run and falls
// back to 0 only for a category axis that ends without measurements; without a painter the method
// stops with 0 once the frame is taken.
int VtAxis::Measure(VtRenderDriverBase *driver, VtChart *chart, const VtChartDataSource *source,
                    VtAxisPlacement *placement, int count1, int count2) {
  laidOut = -1;
  if (placement->planeKind != direction) {
    // The title is turned only when the direction changes, so an orientation given to it in
    // between survives repeated layouts along the same direction.
    direction = static_cast<int16_t>(placement->planeKind);
    title.SetOrientation(direction == 1 ? 2 : 0);
  }
  TakeFrame(placement);
  if (!painter) return 0;
  // placeCode has to be current before PrepareLabels runs, which decides labels3D from it.
  placement->GetTickTransform(placeTransform, placeCode);
  offset = placement->GetStart();
  // Zero means that no unit is known yet: PointToPosition answers 0 until SetUnitLength or a
  // linked axis supplies one.
  unitLength = 0.0f;
  // Labels and title measure as the chart measures its text.
  const int wrap = chart != nullptr ? chart->GetLabelTextOption() : title.GetMeasureOption();
  PrepareLabels(chart != nullptr ? chart->GetChartType() : 0, layout_projection(driver, chart),
                source, wrap);
  title.SetMeasureOption(wrap);
  if (driver != nullptr) title.Layout(*driver);
  // Without a crossing of its own the axis drops any earlier value, and -1 lets SetLabelBand take
  // the crossing into account again.
  if (crossesSet == 0) {
    crossesAt = 0.0;
    crossesMoveAxis = -1;
  }
  UpdateTickOutside();
  // Keeps the range from being empty or reversed: 5 to 5 becomes 5 to 6, and 8 to 3 becomes 8 to
  // 9. The negated test also replaces a NaN maximum.
  if (!(fixedMaximum > fixedMinimum)) fixedMaximum = fixedMinimum + 1.0;
  auto *category = painter->IsKindOf(&VtCategoryAxis::classInfo)
                       ? static_cast<VtCategoryAxis *>(painter.Get())
                       : nullptr;
  if (category == nullptr) return painter->Measure(driver, this, source, placement);
  // A category axis takes the plot's counts; given a count of its own it
  // measures nothing and the axis waits for another layout.
  const int status = category->MeasureLabels(driver, this, source, placement, count1, count2);
  if (status == VT_OK && !category->HasMeasurements()) laidOut = 0;
  return status;
}

// Visits each label row, creating missing blocks through GetLabelBlock, and decides labels3D
// afresh. One existing block is enough to set it, as the plane and projection are the same for all
// rows.
int VtAxis::PrepareLabels(int chartType, int projection, const VtChartDataSource *source,
                          int wrap) {
  labels3D = 0;
  for (int i = GetLabelRowCount(source) - 1; i >= 0; i--) {
    VtAxisScaleBlock *block = GetLabelBlock(source, chartType, i);
    if (block != nullptr) block->SetMeasureOption(wrap);
    // Text in a 3D plane goes into the scene, unless the view is flat.
    if (block != nullptr && placeCode == 4 && projection != VT_PROJECTION_TOP) labels3D = -1;
  }
  return -1;
}

VtAxisScaleBlock *VtAxis::GetLabelBlock(const VtChartDataSource *source, int chartType, int row) {
  if (row < 0 || row >= GetLabelRowCount(source)) return nullptr;
  VtAxisScaleBlock *block = GetScaleLabel(row);
  if (block == nullptr) {
    VtRef<VtAxisScaleBlock> made;
    made.Adopt(vt_new<VtAxisScaleBlock>());
    if (!made) return nullptr;
    if (VtAxisScaleBlock *first = GetScaleLabel(0)) made->SetFont(first->GetFont());
    made->SetOrientation(0);
    // The block is used below after `made` has released its count, so it depends on the axis
    // holding a reference from this call.
    if (SetScaleLabel(row, made.Get()) != VT_OK) return nullptr;
    block = made.Get();
  }
  // The labels take the number format of the series range; an XY
  // chart's values are one range further, past its X values.
  const int index = chartType == kXYChartType && id == VT_AXIS_Y ? row + 1 : row;
  // For an XY chart's Y axis row 0 looks up range 1; elsewhere row 0 looks up range 0.
  VtDataGrid *grid = source != nullptr ? source->GetGrid() : nullptr;
  VtGridRange *range = grid != nullptr ? grid->GetSeriesRangeAt(index) : nullptr;
  // Linking is skipped when the block already has this range, and a missing range leaves the
  // earlier link in place.
  if (range != nullptr && block->GetTextLink() != range) block->SetTextLink(grid, range, 0);
  return block;
}

// Takes start and length from the placement and lets the painter fit the labels. labelBand is
// cleared here and set again by SetLabelBand. A fitFlag of 0 also clears laidOut, and
// ShowsTitleNow then reports no title, so neither margin nor position is worked out for one.
int VtAxis::Fit(VtRenderDriverBase *driver, const VtChartDataSource *, VtAxisPlacement *placement,
                int fitFlag) {
  labelBand = 0.0f;
  if (fitFlag == 0) laidOut = 0;
  if (!painter) {
    length = 0.0f;
    return 0;
  }
  offset = placement->GetStart();
  length = placement->GetLength();
  return painter->Fit(driver, this, placement->GetCubeBox(), placement, placement->GetMarginsBox());
}

// Turns the width the labels need into margin outside the plot. When this axis crosses another
// inside the plot, the labels first use the room between the crossing and the plot's edge: a band
// of 30 with the crossing 20 away and no extra depth leaves 10. A title 12 high with a margin of 2
// then brings the request to 26.
int VtAxis::SetLabelBand(VtAxisPlacement *placement, float band) {
  const float extra = placement->labelPlane == placement->sidePlane ? depth : 0.0f;
  if (painter && crossAxis != nullptr && crossesMoveAxis != 0 && CrossingApplies() &&
      crossDirection == crossAxis->direction) {
    float p = GetCrossingPosition() - crossAxis->offset;
    const int crossSignOfAxis = crossAxis->directionSign;
    if (((crossDirection == 1 || crossDirection == 2) && crossSignOfAxis < 0) ||
        (crossDirection == 0 && crossSignOfAxis > 0 && id == VT_AXIS_Y2) ||
        (crossDirection == 0 && crossSignOfAxis < 0 && id == VT_AXIS_Y)) {
      // In these cases the labels lie towards the other end of the crossed axis, so the room is
      // counted from there: with length 200, a crossing at 20 leaves 180.
      p = crossAxis->length - p;
    }
    band = std::max(0.0f, band - (p + extra));
  }
  // Stored before the title is added, because PlaceTitle starts the title just beyond this band.
  labelBand = band;
  if (ShowsTitleNow()) {
    const VtPoint2i size = title.GetTextSize();
    band += 2.0f * static_cast<float>(title.GetMargin()) +
            static_cast<float>(direction == 1 ? size.x : size.y);
  }
  return placement->GrowMargin3(band + extra);
}

// SetLabelBand and PlaceTitle decision both rest on this test, so a title gets a position only
// under the conditions that reserve its margin.
bool VtAxis::ShowsTitleNow() const {
  return laidOut != 0 && hidden == 0 && titleHidden == 0 && plainStyle == 0 &&
         title.GetText() != nullptr;
}

// Fixes the axis in the scene once measuring and fitting are done. Order matters: FacingTest reads
// origin, and PlaceTitle reads placeTransform along with the length and label band found earlier.
// A linked axis takes its scale from the other axis instead of saving the one its own painter
// computed.
void VtAxis::Layout(VtRenderDriverBase *driver, const VtChartDataSource *,
                    VtAxisPlacement *placement) {
  if (!painter) return;
  offset = placement->GetStart();
  origin = placement->GetAnchor();
  placement->GetTickTransform(placeTransform, placeCode);
  placement->GetLabelTransform(lineTransform, lineCode);
  int asideCode = 0;
  labelsAside = placement->GetSceneLabelTransform(labelAsideTransform, asideCode);
  placement->GetTitleTransform(titleTransform, titleCode);
  labelsFacing = FacingTest(driver);
  crossExtent = placement->GetDepth();
  if (ShowsTitleNow()) PlaceTitle();
  if (linkedAxis == nullptr) {
    painter->SaveScale(nullptr, this);
    return;
  }
  CopyLinkedScale();
}

// Centres the title along the axis and sets it beyond the labels. With length 200, a title 40 by
// 12, margin 2 and label band 10, a horizontal axis with labelSide -1 puts it at 80 along and -24
// across, so it covers -24 to -12.
void VtAxis::PlaceTitle() {
  const VtPoint2i size = title.GetTextSize();
  const int32_t alongExtent = direction == 1 ? size.y : size.x;
  const int32_t acrossExtent = direction == 1 ? size.x : size.y;
  // Saturated, as a length or band read from a file may pass the int range.
  const int64_t signedLength = vt_truncate_to_int(static_cast<double>(length) * directionSign);
  // The difference is taken in 64 bits, so a saturated length cannot overflow. A negative
  // direction works as well: length 200 and title 40 give -120, and the title spans -120 to -80
  // around the middle at -100.
  const int32_t along = vt_truncate_to_int(static_cast<double>((signedLength - alongExtent) / 2));
  const float band = (static_cast<float>(title.GetMargin()) + labelBand) * labelSide;
  // A position names the title's low edge, so on the negative side the title's own extent has to
  // be taken off too.
  const int64_t shift = labelSide < 0 ? acrossExtent : 0;
  const int32_t across =
      vt_truncate_to_int(static_cast<double>(int64_t{vt_truncate_to_int(band)} - shift));
  const VtPoint2i at = direction == 1 ? VtPoint2i(across, along) : VtPoint2i(along, across);
  title.SetPosition(at);
  // For flat labels the position alone is enough; with 3D labels the title also becomes a scene
  // element, anchored at that position in the axis's plane.
  if (labels3D == 0) return;
  const VtPoint3f anchor = placeTransform.TransformPoint3(VtPoint3fFrom2i(at));
  vt_chart_queue_element(chart,
                         vt_new<VtAxisTitleElement>(this, anchor, direction, crossDirection));
}

// Answers -1 or 0 by having the driver shade a small triangle from the origin, one unit up and one
// unit sideways; only an answer of -1 from the driver gives 0. The side runs along x for sideCode
// 2 and along z otherwise, with its sign reversed in oblique projection. It needs origin and
// sideCode to be current.
int VtAxis::FacingTest(VtRenderDriverBase *driver) const {
  const VtViewTransform3 *view = driver != nullptr ? driver->GetViewTransform() : nullptr;
  const int projection = view != nullptr ? view->GetProjection() : 0;
  if (projection == VT_PROJECTION_FLAT) return -1;
  const VtPoint3f up(origin.x, origin.y + 1, origin.z);
  const VtPoint3f side =
      sideCode == 2 ? VtPoint3f(origin.x + 1, origin.y, origin.z)
                    : VtPoint3f(origin.x, origin.y,
                                origin.z + (projection == VT_PROJECTION_OBLIQUE ? 1.0f : -1.0f));
  if (driver == nullptr) return -1;
  return driver->ShadeTriangle(origin, up, side, -1, 0) != -1 ? -1 : 0;
}

void VtAxis::CopyLinkedScale() {
  VtAxis *from = linkedAxis;
  fixedMinimum = from->fixedMinimum;
  fixedMaximum = from->fixedMaximum;
  majorDivisions = from->majorDivisions;
  minorDivisions = from->minorDivisions;
  labelInterval = from->labelInterval;
  tickInterval = from->tickInterval;
  logBase = from->logBase;
  unitLength = from->unitLength;
  majorUnit = from->majorUnit;
  majorUnitCount = from->majorUnitCount;
  minorUnit = from->minorUnit;
  minorUnitCount = from->minorUnitCount;
  baseUnit = from->baseUnit;
  baseUnitCount = from->baseUnitCount;
  if (from->painter) {
    VtRef<VtAxisPainter> clone;
    // The painter is cloned, not shared, so this axis has one of its own. If cloning fails the
    // present painter stays, though the limits and units above are already copied.
    clone.Adopt(static_cast<VtAxisPainter *>(from->painter->Clone()));
    if (clone) SetPainter(clone.Get());
  }
  // Written back after SetPainter so that the link stands whatever that call does to it; the next
  // Layout tests it again.
  linkedAxis = from;
}

// Lays the axis out without a placement, as a horizontal line from `at` with identity transforms
// and all signs 1, so its end position is `at` plus companionLength. Crossing and linked axes are
// dropped, since positions must not depend on them here. The range is repaired before the painter
// saves its scale.
void VtAxis::LayoutAsCompanion(VtRenderDriverBase *, float at, float companionLength) {
  laidOut = -1;
  directionSign = labelSide = scaleSign = crossSign = 1;
  offset = at;
  origin = VtPoint3f(0, 0, 0);
  placeTransform.SetIdentity();
  labelsAside = false;
  lineTransform.SetIdentity();
  titleTransform.SetIdentity();
  placeCode = lineCode = titleCode = 6;
  sideCode = 6;
  labelsFacing = 0;
  length = companionLength;
  direction = 0;
  crossDirection = 1;
  crossExtent = 0.0f;
  depth = 0.0f;
  secondPass = -1;
  plainStyle = labels3D = 0;
  crossesSet = 0;
  crossAxis = nullptr;
  linkedAxis = nullptr;
  if (!(fixedMaximum > fixedMinimum)) fixedMaximum = fixedMinimum + 1.0;
  if (painter) painter->SaveScaleFrom(nullptr, this);
}

// Needs an interval as well as a painter, as there are no ticks to walk without one.
void VtAxis::FinishLayout(VtRenderDriverBase *driver, const VtChartDataSource *) {
  if (!painter || painter->GetInterval() == nullptr) return;
  painter->DrawAxisPart(driver, this, 0);
}

void VtAxis::SetUnitLength(float value) {
  unitLength = value;
  // The axis keeps the plain length and the painter gets it signed: 2.5 on an axis with
  // directionSign -1 is passed on as -2.5.
  if (painter) painter->SetUnitLength(value * static_cast<float>(directionSign));
}

// Maps an index, not a scale value. A painter's answer of 30 with scaleSign -1 and offset 100
// gives 70; without a painter the index itself is returned, clamped but without the offset.
float VtAxis::ValueToPosition(int value) const {
  if (!painter) return clamp_position(value);
  return clamp_position(
      static_cast<double>(painter->IndexToPosition(const_cast<VtAxis *>(this), value)) * scaleSign +
      offset);
}

float VtAxis::PointToPosition(const double *value) const {
  // A zero unit length means the scale has not been laid out, so the answer is 0 before the
  // painter is asked.
  if (!painter || unitLength == 0.0f || value == nullptr) return 0.0f;
  const double raw = painter->ValueToPosition(const_cast<VtAxis *>(this), *value);
  return clamp_position(raw * scaleSign + offset);
}

// Finds where this axis meets crossAxis, as a position along that axis. With an automatic crossing
// or no crossAxis it is a coordinate of this axis's own origin; otherwise crossesAt is limited to
// the crossed scale and mapped by that axis.
float VtAxis::GetCrossingPosition() const {
  if (!painter || (crossesSet == 0 && PainterSaysAutomatic()) || crossAxis == nullptr) {
    if (direction == 1)
      return crossAxis != nullptr && crossAxis->direction == 2 ? origin.z : origin.x;
    return origin.y;
  }
  double low = 0.0;
  // Other than on a value scale, crossings count categories from 0: five divisions give 0 to 4,
  // and none gives 0 to 0.
  double high = std::max(0, crossAxis->GetMajorDivisions() - 1);
  if (crossAxis->IsValueScale() != 0) {
    low = crossAxis->GetMinimum();
    high = crossAxis->GetMaximum();
  }
  // A scale without categories or running backwards still has one range.
  if (high < low) std::swap(low, high);
  // A crossing outside the range moves to its nearer end: 80 on a scale of 0 to 50 crosses at 50.
  const double at = std::min(std::max(crossesAt, low), high);
  return crossAxis->PointToPosition(&at);
}

// Replaces only the coordinate that runs along the axis, so the caller's other two pass through
// unchanged.
VtPoint3f VtAxis::PositionToPoint(float position, VtPoint3f point) const {
  point.Along(direction) = position;
  return point;
}

float VtAxis::GetEndPosition() const {
  // Both signs count: offset 10 and length 200 with one sign negative end at -190, with both
  // negative at 210.
  return offset + static_cast<float>(directionSign) * length * static_cast<float>(scaleSign);
}

VtPoint3f VtAxis::GetStartPoint(VtPoint3f point) const { return PositionToPoint(offset, point); }

VtPoint3f VtAxis::GetMidPoint(VtPoint3f point) const {
  return PositionToPoint(offset + length / 2 * static_cast<float>(directionSign * scaleSign),
                         point);
}

VtPoint3f VtAxis::GetEndPoint(VtPoint3f point) const {
  return PositionToPoint(GetEndPosition(), point);
}

VtPoint3f VtAxis::ValueToPoint(double value, VtPoint3f point) const {
  return PositionToPoint(PointToPosition(&value), point);
}
