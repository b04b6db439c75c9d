// The answers of the chart queries of function page 254: settings of the
// selected chart of the active worksheet window, of its first selected
// axis or series.
#include <cmath>
#include <iterator>

#include "charts/chart_queries.h"
#include "charts/chart_vm.h"
#include "formula/arg_fetch.h"
#include "formula/value_stack.h"
#include "formula/vm_math.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/graphics/backdrop.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/plot/surface_desc.h"

namespace {

// The page-254 ids of the queries.
enum : int {
  Q_AXIS_FIXED = 40,
  Q_AXIS_MINIMUM = 41,
  Q_AXIS_MAXIMUM = 42,
  Q_AXIS_MAJOR = 43,
  Q_AXIS_MINOR = 44,
  Q_AXIS_LOG_BASE = 45,
  Q_AXIS_TICK_STYLE = 46,
  Q_AXIS_TICK_LENGTH = 47,
  Q_SERIES_STYLE = 48,
  Q_SERIES_STACKING = 49,
  Q_SERIES_POSITION = 50,
  Q_SERIES_LEGEND_HIDDEN = 51,
  Q_SERIES_LABEL_CONTENTS = 52,
  Q_SERIES_LABEL_LOCATION = 53,
  Q_MINOR_GRID = 54,  // 54 to 57: width, colour, second colour, code
  Q_MAJOR_GRID = 58,  // 58 to 61
  Q_CONSTANT_60 = 67,
  Q_ROTATION = 68,
  Q_ELEVATION = 69,
  // The view point's parts run z, x, y over ids 70 to 72.
  Q_VIEW_Z = 70,
  Q_VIEW_X = 71,
  Q_VIEW_Y = 72,
  Q_WIDTH_RATIO = 73,
  Q_DEPTH_RATIO = 74,
  Q_START_ANGLE = 75,
  Q_SORT_ORDER = 76,
  Q_PIE_SIZING = 77,
  Q_CONSTANT_0 = 78,
  Q_BASE_PEN = 102,     // 102 to 105: colour, second colour, code, width
  Q_BASE_BRUSH = 106,   // 106 to 108, again 109 to 111: colours, pattern
  Q_WALL_BRUSH = 112,   // 112 to 114
  Q_WALL_PEN = 115,     // 115 to 118
  Q_SHADOW = 119,       // 119 to 122: colours, pattern, style
  Q_SURFACE_PEN = 123,  // 123 to 126
  Q_CHART_TYPE = 135,
  Q_CONSTANT_0B = 136,
  Q_LAST_SURFACE = 141,  // 137 to 141 read the surface description
  Q_ELEMENT_FLAGS = 158,
  Q_AXIS_TICK_LENGTH_2 = 161,
};

// Bar types, the hi-lo type, and what either reads as.
constexpr int kBarTypes[] = {0, 1, 10, 11, 12};
constexpr int kHiloType = 20;
constexpr int kHiloOldType = 12;
// Methods 27 to 31 of the first series make a bar chart read as hi-lo.
constexpr int kFirstHiloMethod = 27;
// A 3D surface drawn as a plain mesh: no solid surface, no underside, no
// contour bands.
constexpr int kSurfaceType = 23;
// Replaces the 20 that chart_glue_old_type holds for library type 23.
constexpr int kPlainMeshOldType = 18;
constexpr int kSurfaceSolid = 0x01;
constexpr int kSurfaceBaseContour = 0x04;
constexpr int kSurfaceUnderside = 0x08;
// Same bit value as kSurfaceBaseContour but tested in a different word: the contour flags, not the
// element flags.
constexpr int kContourBands = 0x04;
constexpr int kLastHiloMethod = 31;

// The script code of point-label locations 0 to 8.
constexpr int16_t kLabelLocations[9] = {1, 4, 3, 3, 2, 2, 4, 3, 4};

// Rounds to a whole number (0 digits) before the cast, where int16_value would cut the fraction
// off. The cast does not clamp, so the rounded number must fit 16 bits.
int16_t rounded(double x) {
  const double digits = 0;
  double out = 0;
  math_round_digits(&x, &digits, &out);
  return static_cast<int16_t>(out);
}

// Takes a double so that ints, bools and truncated lengths can share it; a fraction still present
// is dropped by the cast.
void int16_value(ValueRecord *out, double n) { val_set_int16(out, static_cast<int16_t>(n)); }

void color_value(ValueRecord *out, const VtColor &color) { chart_glue_color_to_value(out, color); }

// Part k of a pen taken from the pen itself: 0 colour, 1 second colour,
// 2 code, 3 width.
void pen_value(ValueRecord *out, const VtPen &pen, int k) {
  if (k == 0) return color_value(out, pen.colour);
  if (k == 1) return color_value(out, pen.backColour);
  if (k == 2) return int16_value(out, pen.pattern);
  // Reached for every k other than 0 to 2, so callers keep k within 0 to 3. The fraction is
  // dropped: a width of 1.75 reads 1.
  int16_value(out, std::trunc(pen.width));
}

// Part k of a brush: 0 foreground, 1 background, 2 pattern.
void brush_value(ValueRecord *out, const VtBrush &brush, int k) {
  if (k == 0) return color_value(out, brush.foreground);
  if (k == 1) return color_value(out, brush.background);
  int16_value(out, brush.pattern);
}

// The -1 for a series without a method lies below every method range tested here, so it matches
// none of them.
int current_method(const VtSeries &series) {
  return series.GetMethod() != nullptr ? series.GetMethod()->GetMethodId() : -1;
}

// Axis ids come in two runs, 40 to 47 and 54 to 61, with the series ids 48 to 53 between them, and
// 161 stands alone.
bool is_axis_query(int id) {
  return (id >= Q_AXIS_FIXED && id <= Q_AXIS_TICK_LENGTH) ||
         (id >= Q_MINOR_GRID && id < Q_MAJOR_GRID + 4) || id == Q_AXIS_TICK_LENGTH_2;
}

bool is_series_query(int id) { return id >= Q_SERIES_STYLE && id <= Q_SERIES_LABEL_LOCATION; }

void axis_query(int id, const VtAxis &axis, ValueRecord *out) {
  // The grid pens are settled before the switch because their part is computed from the id; the
  // switch has no cases for 54 to 61.
  if (id >= Q_MINOR_GRID && id < Q_MAJOR_GRID + 4) {
    const bool minor = id < Q_MAJOR_GRID;
    const VtPen &pen = minor ? axis.GetMinorGridPen() : axis.GetMajorGridPen();
    // The width comes first here, then the colours and the code.
    constexpr int kPenPart[4] = {3, 0, 1, 2};
    // Id 59 is 59 - 58 = 1, which maps to part 0, the major grid's colour; id 54 maps to part 3,
    // the minor grid's width.
    return pen_value(out, pen, kPenPart[id - (minor ? Q_MINOR_GRID : Q_MAJOR_GRID)]);
  }
  switch (id) {
    case Q_AXIS_FIXED:
      return chart_glue_real_to_value(out, axis.IsFixedScale());
    case Q_AXIS_MINIMUM:
      return chart_glue_real_to_value(out, axis.GetMinimum());
    case Q_AXIS_MAXIMUM:
      return chart_glue_real_to_value(out, axis.GetMaximum());
    case Q_AXIS_MAJOR:
      return chart_glue_real_to_value(out, axis.GetMajorDivisions());
    case Q_AXIS_MINOR:
      return chart_glue_real_to_value(out, axis.GetMinorDivisions());
    case Q_AXIS_LOG_BASE:
      return val_set_int(out, axis.GetLogBase());
    case Q_AXIS_TICK_STYLE:
      return int16_value(out, axis.GetTickStyle());
    // Both tick length ids, 47 and 161, end here and get the same answer.
    default:
      return int16_value(out, std::trunc(axis.GetTickLength()));
  }
}

void series_query(int id, VtSeries &series, ValueRecord *out) {
  switch (id) {
    case Q_SERIES_STYLE:
      return int16_value(out, chart_glue_combination_style(series));
    case Q_SERIES_STACKING:
      return int16_value(out, series.IsStacked());
    case Q_SERIES_POSITION:
      // The answer is one above the stored position, so a stored 0 reads 1.
      return int16_value(out, series.GetPosition() + 1);
    case Q_SERIES_LEGEND_HIDDEN:
      return int16_value(out, series.IsLegendHidden() ? 1 : 0);
    case Q_SERIES_LABEL_CONTENTS: {
      int mark = 0;
      int flags = 0;
      series.GetPointLabelContents(-1, &mark, &flags);
      // The bits are tested in the order 1, 2, 4 and the first one set decides: flags 6 read 3,
      // flags 4 read 1, and none of the three reads 0.
      return int16_value(out, (flags & 1) != 0   ? 2
                              : (flags & 2) != 0 ? 3
                              : (flags & 4) != 0 ? 1
                                                 : 0);
    }
    default: {
      // A stored location outside the table reads 0.
      const int location = series.GetPointLabelLocation(-1);
      // Location 4 reads 2 and location 8 reads 4; -1 and 9 fail the bounds test, which keeps the
      // index inside the table.
      return int16_value(out,
                         location >= 0 && location < static_cast<int>(std::size(kLabelLocations))
                             ? kLabelLocations[location]
                             : 0);
    }
  }
}

// The library type alone does not settle the old number: a surface's flags and a bar chart's first
// series can override it. These cases must come before the table lookup at the end, which knows
// only the type.
int old_chart_type(VtChart &chart) {
  const int type = chart.GetChartType();
  if (type == kHiloType) return kHiloOldType;
  if (type == kSurfaceType && chart.GetPlot() != nullptr) {
    const VtSurfaceDesc &desc = chart.GetPlot()->GetSurfaceDesc();
    // Both element bits must be clear (mask 0x09) and so must the contour band bit. Element flags
    // 0x04 with no bands still count as a plain mesh and read 18, while element flags 0x01 fall
    // through to the table's 20.
    const bool plain_mesh = (desc.GetElementFlags() & (kSurfaceSolid | kSurfaceUnderside)) == 0 &&
                            (desc.GetContourFlags() & kContourBands) == 0;
    if (plain_mesh) return kPlainMeshOldType;
  }
  for (int bar : kBarTypes) {
    if (type != bar) continue;
    // A bar chart without series, or whose first series has no method, gets -1 here and so keeps
    // its table number. Type 1 with method 28 reads 12, but with method 0 it reads 0.
    const VtSeries *first = chart_glue_find_series(&chart, 1);
    const int method = first != nullptr ? current_method(*first) : -1;
    if (method >= kFirstHiloMethod && method <= kLastHiloMethod) return kHiloOldType;
  }
  return chart_glue_old_type(type);
}

void view_query(int id, VtChart &chart, VtChartPlot &plot, ValueRecord *out) {
  // Fetched once for the three view point ids, which answer it in hundredths: a z of 0.5 reads 50.
  const VtPoint3f view = plot.GetView().GetViewPoint();
  switch (id) {
    case Q_ROTATION:
      // Angles are cut to whole degrees toward zero, whereas the ratios below are rounded after
      // scaling by 100.
      return int16_value(out, std::trunc(chart.GetRotation()));
    case Q_ELEVATION:
      return int16_value(out, std::trunc(chart.GetElevation()));
    case Q_VIEW_Z:
      return val_set_int16(out, rounded(view.z * 100.0));
    case Q_VIEW_X:
      return val_set_int16(out, rounded(view.x * 100.0));
    case Q_VIEW_Y:
      return val_set_int16(out, rounded(view.y * 100.0));
    case Q_WIDTH_RATIO:
      return val_set_int16(out, rounded(plot.GetWidthRatio() * 100.0));
    case Q_DEPTH_RATIO:
      return val_set_int16(out, rounded(plot.GetDepthRatio() * 100.0));
    case Q_START_ANGLE:
      return int16_value(out, std::trunc(plot.GetStartAngle()));
    case Q_SORT_ORDER:
      return int16_value(out, plot.GetSliceSortOrder());
    case Q_PIE_SIZING:
      return int16_value(out, plot.GetPieTotalMode());
    default:
      // Ids 67 and 78 have fixed answers, 60 and 0, that depend on no setting of the plot.
      return int16_value(out, id == Q_CONSTANT_60 ? 60 : 0);
  }
}

void surface_query(int id, VtSurfaceDesc &desc, ValueRecord *out) {
  constexpr int kBaseContour = 137;
  constexpr int kUnderside = 138;
  constexpr int kSolid = 139;
  constexpr int kContourFlags = 140;
  // The surface pen's ids 123 to 126 follow the part order of pen_value, so the offset is the
  // part.
  if (id >= Q_SURFACE_PEN && id < Q_CHART_TYPE)
    return pen_value(out, desc.GetSurfacePen(), id - Q_SURFACE_PEN);
  switch (id) {
    case kBaseContour:
      // The answer is the masked bit itself, not 0 or 1: a set base contour reads 4, a set
      // underside 8 and a set solid surface 1.
      return int16_value(out, desc.GetElementFlags() & kSurfaceBaseContour);
    case kUnderside:
      return int16_value(out, desc.GetElementFlags() & kSurfaceUnderside);
    case kSolid:
      return int16_value(out, desc.GetElementFlags() & kSurfaceSolid);
    case kContourFlags:
      return int16_value(out, desc.GetContourFlags());
    case Q_LAST_SURFACE:
      return int16_value(out, desc.GetSmoothing(0));
    default:
      // Id 158 gets the whole element flag word, of which ids 137 to 139 give single bits.
      return int16_value(out, desc.GetElementFlags());
  }
}

// The base, wall and shadow parts, and the surface description's.
void look_query(int id, VtChart &chart, VtChartPlot &plot, ValueRecord *out) {
  constexpr int kBaseBrushRepeat = 109;
  // Each group ends where the next one's first id begins, so the Q_ constants must stay in
  // ascending order for these tests to hold.
  if (id >= Q_BASE_PEN && id < Q_BASE_BRUSH)
    return pen_value(out, plot.GetBasePen(), id - Q_BASE_PEN);
  if (id >= Q_BASE_BRUSH && id < Q_WALL_BRUSH) {
    // Two runs of ids read one brush: 107 gives 107 - 106 = 1 and 110 gives 110 - 109 = 1, both
    // the background.
    const int k = id < kBaseBrushRepeat ? id - Q_BASE_BRUSH : id - kBaseBrushRepeat;
    return brush_value(out, plot.GetBaseBrush(), k);
  }
  if (id >= Q_WALL_BRUSH && id < Q_WALL_PEN)
    return brush_value(out, plot.GetWallBrush(), id - Q_WALL_BRUSH);
  if (id >= Q_WALL_PEN && id < Q_SHADOW) return pen_value(out, plot.GetWallPen(), id - Q_WALL_PEN);
  if (id >= Q_SHADOW && id < Q_SURFACE_PEN) {
    // The shadow is read through the backdrop's host form. Its style is a field of that form,
    // while colours and pattern are turned back into a library brush so that brush_value can
    // answer them.
    HostBackdrop host{};
    chart.GetBackdrop().ToHostBackdrop(&host);
    const int k = id - Q_SHADOW;
    if (k == 3) return int16_value(out, host.shadow.flags);
    VtBrush shadow;
    shadow.FromHostBrush(&host.shadow);
    return brush_value(out, shadow, k);
  }
  surface_query(id, plot.GetSurfaceDesc(), out);
}

void chart_query(int id, VtChart &chart, ValueRecord *out) {
  VtChartPlot *plot = chart.GetPlot();
  // The type and the constant are answered ahead of the null plot test, since neither needs a
  // plot; old_chart_type checks for one itself. Every other id here reads 0 without a plot.
  if (id == Q_CHART_TYPE) return int16_value(out, old_chart_type(chart));
  if (id == Q_CONSTANT_0B) return int16_value(out, 0);
  if (plot == nullptr) return int16_value(out, 0);
  if (id >= Q_CONSTANT_60 && id <= Q_CONSTANT_0) return view_query(id, chart, *plot, out);
  look_query(id, chart, *plot, out);
}

}  // namespace

int chart_glue_old_type(int library_type) {
  // The old chart type number of each library chart type 0 to 26.
  constexpr int16_t kOldChartTypes[27] = {5,  0,  6,  1,  7,  2,  8,  3,  9,  4,  22, 21, 30, 11,
                                          10, 29, 16, 17, 27, 25, 12, 23, 24, 20, 19, 28, 15};
  // Type 26 reads 15, while 27 and -1 read 0. Since type 1 also maps to 0, a caller cannot tell an
  // unknown type from that one by the result.
  return library_type >= 0 && library_type < static_cast<int>(std::size(kOldChartTypes))
             ? kOldChartTypes[library_type]
             : 0;
}

int chart_glue_combination_style(const VtSeries &series) {
  // The combination style of method ids 0 to 10; later ids read 0.
  constexpr int16_t kSeriesStyles[11] = {1, 1, 2, 2, 2, 2, 2, 3, 3, 4, 4};
  const int method = series.GetMethod() != nullptr ? series.GetMethod()->GetMethodId() : -1;
  // Methods 0 and 1 read 1, 2 to 6 read 2, 7 and 8 read 3, 9 and 10 read 4. A missing method gives
  // -1, which fails the lower bound and reads 0.
  return method >= 0 && method < static_cast<int>(std::size(kSeriesStyles)) ? kSeriesStyles[method]
                                                                            : 0;
}

// Finds the chart first, then sends the id to the axis, series or chart answers. A missing chart,
// axis or series reads 0 rather than an error, so `out` is set on each of these paths.
void chart_queries_answer(int id, ValueRecord *out) {
  VtChart *chart = chart_glue_find_chart(0);
  if (chart == nullptr) return int16_value(out, 0);
  if (is_axis_query(id)) {
    const VtAxis *axis = chart_glue_find_axis(chart, 0);
    return axis != nullptr ? axis_query(id, *axis, out) : int16_value(out, 0);
  }
  if (is_series_query(id)) {
    VtSeries *series = chart_glue_find_series(chart, 0);
    return series != nullptr ? series_query(id, *series, out) : int16_value(out, 0);
  }
  // Takes every id the two tests above refuse, so an id added to the axis or series runs must also
  // be added to those tests.
  chart_query(id, *chart, out);
}
