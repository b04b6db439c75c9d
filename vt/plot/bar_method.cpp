// The bar methods' two passes: each point's value range into the value
// axis's scale, then each bar's box, stack anchor and element.
#include "vt/plot/bar_method.h"

#include <algorithm>
#include <cmath>

#include "foundation/memory.h"
#include "vt/base/array.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/btree.h"
#include "vt/plot/bar_element.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

// Turns one series' cells into bars in two passes that share GetPointRange. ComputeSeries feeds
// each point's low and high to the value axis; LayoutSeries then places the same ranges on that
// axis, so feeding has to come first. The layout works out once per series what its bars have in
// common, keeps it in a Frame and calls LayoutPoint for each cell. Derived methods reuse both
// passes by overriding the range, width, base face and similar steps.
VT_CONCRETE(VtBar3dMethod)

namespace {

// The elements of the series below, one per point, found in one walk of
// the element list, so that linking a stack costs no walk per bar. Not
// exact when that series has a whole-series element or two at one
// point: only the walk links those in the list's order.
class BelowIndex {
 public:
  BelowIndex() = default;
  BelowIndex(const BelowIndex &) = delete;
  BelowIndex &operator=(const BelowIndex &) = delete;
  ~BelowIndex() { mem_free_and_null(reinterpret_cast<void **>(&byPoint)); }

  // With a series below, `exact` stays false on every early return: no memory, a point index out
  // of range, or two elements at one point. LayoutPoint then takes the slower walk and never reads
  // the half-filled array.
  void Build(const VtSeries *below, const VtBtree &elements, int points) {
    exact = below == nullptr;
    if (below == nullptr || points <= 0) return;
    byPoint = static_cast<VtDataElement **>(
        mem_alloc_zero(sizeof(VtDataElement *) * static_cast<size_t>(points)));
    if (byPoint == nullptr) return;
    count = points;
    VtPosition at = nullptr;
    for (VtObject *o = elements.GetFirst(&at); o != nullptr; o = elements.GetNext(&at)) {
      if (!o->IsA(&VtDataElement::classInfo)) continue;
      auto *element = static_cast<VtDataElement *>(o);
      if (element->GetSeries() != below) continue;
      const int point = element->GetPointIndex();
      if (point < 0 || point >= count || byPoint[point] != nullptr) return;
      byPoint[point] = element;
    }
    exact = true;
  }
  VtDataElement *At(int point) const {
    return byPoint != nullptr && point >= 0 && point < count ? byPoint[point] : nullptr;
  }

  bool exact = false;

 private:
  VtDataElement **byPoint = nullptr;
  int count = 0;
};

}  // namespace

// What stays the same for every bar of one series' layout.
struct VtBar3dMethod::Frame {
  VtChartDataSource *source;
  const VtAxis *x;
  const VtAxis *z;
  const VtAxis *value;
  const VtArray *series;
  VtBtree *elements;
  const VtSeries *below;  // the series the bars stand on
  const BelowIndex *index;
  int shared;  // other visible series share the stack
  int dates;
  int oblique;
  int absolute;
  float row;
  float halfDepth;
  float seriesDepth;
  double minimum;
  double maximum;
};

namespace {

VtAxis *value_axis_of(const VtChartPlot *plot, const VtSeries *series) {
  return series->UsesSecondAxis() ? plot->GetSecondYAxis() : plot->GetYAxis();
}

// The X axis has a category value (a date) for the point in the column.
bool has_category(const VtAxis *x, const VtChartDataSource *source, int point, int column,
                  double *value) {
  return x->GetDataValue(source, point, column, value, nullptr) != 0;
}

float middle(float a, float b) { return (a + b) / 2; }

}  // namespace

VtBar3dMethod::VtBar3dMethod(int twoValues) {
  variant = 0;
  columnCount = twoValues != 0 ? 2 : 1;
}

int VtBar3dMethod::ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                                 int absolute) {
  // Nothing to feed without a plot or a series.
  if (plot == nullptr || series == nullptr) return VT_MISSING_PART;
  VtAxis *value = value_axis_of(plot, series);
  const VtAxis *x = plot->GetXAxis();
  if (value == nullptr || x == nullptr || source == nullptr) return VT_OK;
  const int dates = plot->GetDateSeriesIndex();
  const int points = source->GetCellCount();
  for (int i = 0; i < points; i++) {
    double date = 0;
    // Skipped here just as in LayoutPoint, so the scale does not stretch for a bar that is not
    // drawn. A negative `dates` means there is no date series.
    if (dates >= 0 && !has_category(x, source, i, dates, &date)) continue;
    double low = 0;
    double high = 0;
    int negative = 0;
    if (!GetPointRange(source, i, series, value, &low, &high, &negative, absolute)) continue;
    value->FeedRange(i, series->GetIndex(), low, high);
  }
  return VT_OK;
}

bool VtBar3dMethod::GetPointRange(VtChartDataSource *source, int point, VtSeries *series,
                                  const VtAxis *valueAxis, double *low, double *high, int *negative,
                                  int absolute) {
  const int column = series->GetIndex();
  *negative = 0;
  // The two cells are taken as read, neither stacked nor made absolute nor sorted, so low may
  // exceed high until the box is normalised.
  if (columnCount == 2) {
    return valueAxis->GetDataValue(source, point, column, low, nullptr) != 0 &&
           valueAxis->GetDataValue(source, point, column + 1, high, nullptr) != 0;
  }
  double v = 0;
  if (valueAxis->GetDataValue(source, point, column, &v, nullptr) == 0) return false;
  if (absolute != 0) v = std::fabs(v);
  double start = 0;
  double end = v;
  // Without a stack the bar runs from 0 to v: -5 gives low -5, high 0 and negative -1. A stack
  // gets pointers to all three values, so the sign is tested after the call.
  if (VtSeriesStack *stack = series->GetStack()) stack->Accumulate(point, &v, &start, &end);
  *low = v < 0 ? end : start;
  *high = v < 0 ? start : end;
  *negative = v < 0 ? -1 : 0;
  return true;
}

// Probes the plane y = box.min.y by three of its corners, so the box must be normalised. The
// corner order sets the winding; swapping two would turn the face the other way.
int VtBar3dMethod::TestBaseFace(VtRenderDriverBase &driver, const VtBox3f &box) {
  const VtPoint3f a = box.min;
  const VtPoint3f b(box.max.x, box.min.y, box.min.z);
  const VtPoint3f c(box.max.x, box.min.y, box.max.z);
  return driver.ShadeTriangle(a, b, c, 1, 0) != -1 ? -1 : 0;
}

float VtBar3dMethod::GetRowPosition(VtChartPlot *plot, VtSeries *series) {
  const VtAxis *z = plot->GetZAxis();
  if (z == nullptr) return 0.0f;
  return z->ValueToPosition(UsesFrontRow() ? 0 : series->GetSlot());
}

void VtBar3dMethod::ComputeBarLayout(VtRenderDriverBase &, VtChart *, VtChartPlot *plot,
                                     VtSeries *) {
  // The gap is a multiple of the bar width, so width * (1 + gap) fills one unit: unit 1 and gap 1
  // give width 0.5 and offset -0.25, which centres the bar.
  barWidth = plot->GetXAxis()->GetUnitLength() / (plot->GetClusterGap() + 1);
  barOffset = -barWidth / 2;
}

void VtBar3dMethod::ComputeClusterLayout(VtChart *chart, VtChartPlot *plot, VtSeries *series) {
  const VtAxis *x = plot->GetXAxis();
  const float u = x->GetUnitLength();
  const float g = plot->GetClusterGap();
  const float o = plot->GetBarSpacing();
  // A chart without clusters lays the series out as one.
  const float n = static_cast<float>(std::max(1, chart->GetClusterCount()));
  // Gap and spacing are multiples of the bar width, so a unit holds g + n + (n - 1) * o widths.
  // With u = 1, g = 1, n = 2 and o = 0 the width is 1/3.
  barWidth = u / (g + n + (n - 1) * o);
  // Off a value scale the cluster is centred: in the same example the offsets are -1/3 and 0. On a
  // value scale half the gap cancels out and they are 0 and 1/3.
  const float start = x->IsValueScale() != 0 ? -g * barWidth / 2 : -u / 2;
  barOffset = (g / 2 + static_cast<float>(series->GetClusterIndex()) * (o + 1)) * barWidth + start;
  // Mirrors the cluster on a reversed axis. The offset marks a bar's low edge, so a width comes
  // off too: -1/3 and 0 become 0 and -1/3, and the bars swap places.
  if (x->GetDirectionSign() * x->GetScaleSign() < 0) barOffset = -barOffset - barWidth;
}

VtDataElement *VtBar3dMethod::CreateElement(VtChartDataSource *source, VtSeries *series, int point,
                                            float seriesDepth, float elementDepth,
                                            const VtBox3f &box, int negative, int baseFace,
                                            int oblique) {
  const int horizontal = IsHorizontalBar() ? -1 : 0;
  if (IsFlat()) {
    return vt_new<VtBar2dElement>(source, series, point, seriesDepth, elementDepth, box,
                                  columnCount, negative, horizontal);
  }
  // Four sides without taper make a plain box; any other shape needs the wedge.
  if (series->GetBarSides() == 4 && series->GetBarTaper() == 1.0f) {
    return vt_new<VtBar3dElement>(source, series, point, seriesDepth, elementDepth, box,
                                  columnCount, negative, baseFace, horizontal);
  }
  return vt_new<VtWedge3dElement>(source, series, point, seriesDepth, elementDepth, box,
                                  columnCount, negative, baseFace, horizontal,
                                  horizontal != 0 ? oblique : 0);
}

void VtBar3dMethod::LayoutSeries(VtRenderDriverBase *driver, VtChartPlot *plot, VtChart *chart,
                                 VtSeries *series, int absolute) {
  if (plot == nullptr || chart == nullptr || series == nullptr) return;
  VtChartDataSource *source = chart->GetDataSource();
  const VtAxis *x = plot->GetXAxis();
  const VtAxis *z = plot->GetZAxis();
  const VtAxis *value = value_axis_of(plot, series);
  if (source == nullptr || driver == nullptr || x == nullptr || z == nullptr || value == nullptr) {
    return;
  }
  // LayoutPoint appends an anchor per bar, so anchors left from an earlier layout must go first.
  if (VtSeriesStack *stack = series->GetStack()) stack->GetTopOutline().Clear();
  // Sets barWidth and barOffset, which LayoutPoint reads. It uses the X axis untested, so it must
  // follow the null checks above.
  ComputeBarLayout(*driver, chart, plot, series);
  Frame frame{};
  frame.source = source;
  frame.x = x;
  frame.z = z;
  frame.value = value;
  frame.series = &chart->GetSeriesList();
  frame.elements = chart->GetElementList();
  frame.dates = plot->GetDateSeriesIndex();
  frame.oblique = driver->GetViewTransform()->GetProjection() == VT_PROJECTION_OBLIQUE ? -1 : 0;
  frame.absolute = absolute;
  frame.row = GetRowPosition(plot, series);
  // The depth gap is a multiple of the bar's depth: unit 1 and gap 1 give a depth of 0.5, hence
  // 0.25 to each side of the row.
  frame.halfDepth = z->GetUnitLength() / ((plot->GetDepthGap() + 1) * 2);
  frame.seriesDepth = plot->GetPointDepth(*driver, z->PositionToPoint(frame.row, VtPoint3f()));
  // Sorted because std::clamp is undefined when its lower bound exceeds the upper.
  frame.minimum = std::min(value->GetMinimum(), value->GetMaximum());
  frame.maximum = std::max(value->GetMinimum(), value->GetMaximum());
  const int points = source->GetCellCount();
  frame.below = VtDataElement::FindSeriesBelow(series, *frame.series, &frame.shared);
  BelowIndex index;
  // Built once, before the loop; the bars added meanwhile belong to `series`, not to the one
  // below.
  index.Build(frame.below, *frame.elements, points);
  frame.index = &index;
  for (int i = 0; i < points; i++) LayoutPoint(*driver, plot, series, i, frame);
}

void VtBar3dMethod::LayoutPoint(VtRenderDriverBase &driver, VtChartPlot *plot, VtSeries *series,
                                int point, const Frame &frame) {
  double date = 0;
  if (frame.dates >= 0 && !has_category(frame.x, frame.source, point, frame.dates, &date)) return;
  double low = 0;
  double high = 0;
  int negative = 0;
  if (!GetPointRange(frame.source, point, series, frame.value, &low, &high, &negative,
                     frame.absolute)) {
    return;
  }
  // Bars never reach past the value axis.
  low = std::clamp(low, frame.minimum, frame.maximum);
  // A range wholly outside collapses onto the edge: 12 to 15 on an axis from 0 to 10 becomes 10 to
  // 10, and the bar still gets an element.
  high = std::clamp(high, frame.minimum, frame.maximum);
  const float start = frame.dates < 0 ? frame.x->ValueToPosition(point) + barOffset
                                      : frame.x->PointToPosition(&date);
  VtBox3f box;
  const int across = frame.x->GetDirection();
  const int up = frame.value->GetDirection();
  const int deep = frame.z->GetDirection();
  box.min.Along(across) = start;
  box.max.Along(across) = start + barWidth;
  box.min.Along(up) = frame.value->PointToPosition(&low);
  box.max.Along(up) = frame.value->PointToPosition(&high);
  box.min.Along(deep) = frame.row - frame.halfDepth;
  box.max.Along(deep) = frame.row + frame.halfDepth;
  // The depth is taken at the value axis's zero, mid-width and mid-row, so it does not depend on
  // the point's value.
  VtPoint3f reference;
  const double zero = 0;
  reference.Along(deep) = frame.row;
  reference.Along(up) = frame.value->PointToPosition(&zero);
  reference.Along(across) = start + barWidth / 2;
  // A reversed axis or a two-value pair in falling order leaves min above max, while the anchor
  // and the face test below rely on sorted corners.
  box.Normalize();
  if (VtSeriesStack *stack = series->GetStack()) {
    VtPoint2f anchor;
    // Here the categories run along y, so the anchor takes the bar's y middle, with its high x end
    // in the oblique projection and its low z side otherwise.
    if (across == 1) {
      anchor = VtPoint2f(frame.oblique != 0 ? box.max.x : box.min.z, middle(box.min.y, box.max.y));
    } else {
      anchor = VtPoint2f(across == 2 ? middle(box.min.z, box.max.z) : middle(box.min.x, box.max.x),
                         box.max.y);
    }
    stack->GetTopOutline().AddVertex(VtPathVertex(anchor));
  }
  const int baseFace = TestBaseFace(driver, box);
  const float depth = plot->GetPointDepth(driver, reference);
  VtDataElement *element = CreateElement(frame.source, series, point, frame.seriesDepth, depth, box,
                                         negative, baseFace, frame.oblique);
  // Out of memory drops this bar alone; its anchor is already in the outline.
  if (element == nullptr) return;
  // Linking comes before AddObject, so a walk of the list does not meet the new element itself.
  // With no series below the index is exact and At gives null.
  if (frame.index->exact) {
    element->LinkToStackBelow(frame.shared, frame.index->At(point));
  } else {
    element->LinkToStack(*frame.series, *frame.elements);
  }
  frame.elements->AddObject(element);
  element->Release();  // the list holds the only reference now
}
