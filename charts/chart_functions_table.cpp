// What each of the 48 chart functions reads, by function id.
#include <cmath>
#include <iterator>

#include "charts/chart_functions.h"
#include "charts/chart_vm.h"
#include "formula/arg_fetch.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/light.h"
#include "vt/lib/data_grid.h"
#include "vt/lib/grid_range.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/plot/surface_desc.h"
#include "vt/plot/surface_items.h"

namespace {

// Section position codes: the code of positions 0 to 8, and the position
// whose code a hidden section takes.
struct PositionCodes {
  // An index into `code`, not a script code itself. In the three tables below it picks an entry
  // that is 0, so a hidden section reads as 0.
  int hidden;
  int16_t code[9];
};
// Positions 0, 2, 5 and 7 share code 0 with a hidden legend, so a script cannot tell them apart.
// Position 3 reads as 1 and position 8 as 6.
constexpr PositionCodes kLegendCodes = {7, {0, 2, 0, 1, 3, 0, 4, 0, 6}};
constexpr PositionCodes kTitleCodes = {3, {1, 5, 3, 0, 0, 0, 0, 0, 6}};
constexpr PositionCodes kFootnoteCodes = {0, {0, 0, 0, 0, 0, 1, 5, 3, 6}};

// Bar sides and their script codes; any other count is 1.
constexpr int kBoxSides = 4;
constexpr int kHexagonSides = 6;

// High-low method ids 17 to 31 and their script style codes (0: the
// default code 1).
constexpr int kFirstHiloMethod = 17;
// Indexed by method id minus 17: id 17 gives 2, id 27 gives 7 and id 31 gives 10. Ids 21 to 26
// hold the zeros, so their places must stay for the later ids to line up.
constexpr int16_t kHiloStyles[] = {2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 7, 6, 9, 8, 10};

// Returns the success code so that a reader can end with one return statement. The value is
// narrowed to 16 bits, so numbers outside -32768 to 32767 do not survive; readers that need more
// call val_set_int themselves.
int int16_result(ValueRecord *out, int n) {
  val_set_int16(out, static_cast<int16_t>(n));
  return 0;
}

int real_result(ValueRecord *out, double x) {
  chart_glue_real_to_value(out, x);
  return 0;
}

// The ratio is handed on unscaled; turning it into a percentage is left to the glue call, so
// callers must not multiply by 100 first.
int percent_result(ValueRecord *out, double ratio) {
  chart_glue_percent_to_value(out, ratio);
  return 0;
}

// A null section counts as hidden. The bounds check gives 0 for positions outside 0 to 8 instead
// of reading past the table. With the title codes, a shown title at position 1 gives 5, while a
// hidden one uses position 3 and gives 0.
int position_code(const VtChartSection *section, const PositionCodes &codes) {
  const int position =
      section != nullptr && section->IsShown() != 0 ? section->GetPosition() : codes.hidden;
  return position >= 0 && position < static_cast<int>(std::size(codes.code)) ? codes.code[position]
                                                                             : 0;
}

// -1 stands for both no series and a series without a method. It lies below the first high-low id,
// so chart_hilo_style falls to its default without a test of its own.
int current_method(const VtSeries *series) {
  return series != nullptr && series->GetMethod() != nullptr ? series->GetMethod()->GetMethodId()
                                                             : -1;
}

// The first selected series, else the chart's first.
VtSeries *style_series(VtChart *chart) {
  // Number 0 asks for the selected series and 1 for the first. The result is still null when
  // neither is found, which callers have to handle.
  VtSeries *series = chart_glue_find_series(chart, 0);
  return series != nullptr ? series : chart_glue_find_series(chart, 1);
}

// The series range `selector` (1..4) counts from the series' own, or the
// grid's data range beyond the series ranges.
int series_range(const ChartCall &call, GridRangeRecord *range) {
  // Also stops the -1 of a selector that did not convert. `range` is not written on either error,
  // so callers use it only when the status is 0. For a series of index 3, selector 2 asks the grid
  // for range 3 + 2 - 1 = 4.
  if (call.selector < 1 || call.selector > 4) return CHART_ERR_SELECTOR;
  const VtDataGrid *grid = call.chart->GetDataGrid();
  if (grid == nullptr) return CHART_ERR_NOT_FOUND;
  grid->GetSeriesRange(call.series->GetIndex() + call.selector - 1, range);
  return 0;
}

// 0 hidden, 1 shown with tick style 0, 2 shown with any other tick style. Hidden is tested first,
// so the tick style of a hidden axis is not reported.
int axis_display(const ChartCall &c, ValueRecord *out) {
  if (c.axis->IsHidden() != 0) return int16_result(out, 0);
  return int16_result(out, c.axis->GetTickStyle() != 0 ? 2 : 1);
}

// The answer does not depend on the axis, but the CHART_AXIS pattern still looks it up first, so
// naming an axis that is not found fails the call.
int axis_flag(const ChartCall &, ValueRecord *out) { return int16_result(out, 0); }

// Two independent bits, giving 0 to 3: 1 when the display mode is 0, and 2 when the title has a
// text and is turned. A displayed, turned title with text reads as 3.
int axis_title_display(const ChartCall &c, ValueRecord *out) {
  constexpr int kTurnedTitle = 2;
  int code = c.axis->GetDisplayMode() == 0 ? 1 : 0;
  // Without the text test, an axis with no title text could report a turned title from its
  // orientation alone.
  if (c.axis->GetTitle().GetText() != nullptr &&
      c.axis->GetTitle().GetOrientation() == kTurnedTitle)
    code |= 2;
  return int16_result(out, code);
}

int axis_title(const ChartCall &c, ValueRecord *out) {
  chart_glue_block_value(c.axis->GetTitle(), out, c.document);
  return 0;
}

// Kinds 1 and 2 change places: kind 1 reads as 2 and kind 2 as 1. Kinds outside 0 to 2 read as 0,
// the same as kind 0.
int axis_scale_kind(const ChartCall &c, ValueRecord *out) {
  constexpr int16_t kScaleCodes[3] = {0, 2, 1};
  const int kind = c.axis->GetScaleType();
  return int16_result(out, kind >= 0 && kind < 3 ? kScaleCodes[kind] : 0);
}

int series_second_axis(const ChartCall &c, ValueRecord *out) {
  return int16_result(out, c.series->GetSecondAxis() != 0 ? 1 : 0);
}

// `out` is filled only when the range was found. Otherwise the status goes back to
// chart_vm_function, which records it and puts the error value in the result.
int series_range_value(const ChartCall &c, ValueRecord *out) {
  GridRangeRecord range{};
  const int status = series_range(c, &range);
  if (status == 0) chart_glue_range_record_to_value(out, range, c.document);
  return status;
}

// 2 when the series and its legend entry both show, 1 when one of them is hidden, 0 when both are.
// The subtraction relies on both flags being exactly 0 or 1, and a 1 does not tell which is
// hidden.
int series_visibility(const ChartCall &c, ValueRecord *out) {
  return int16_result(out, 2 - c.series->IsHidden() - c.series->IsLegendHidden());
}

// The selector is passed on unchecked, even as -1, and the glue's return value becomes the status
// of the call. series_line_pen and series_point_pen work the same way.
int series_brush(const ChartCall &c, ValueRecord *out) {
  return chart_glue_brush_part(out, c.series->GetBrush(), c.selector);
}

int series_line_pen(const ChartCall &c, ValueRecord *out) {
  return chart_glue_pen_part(out, c.series->GetLinePen(), c.selector);
}

// A missing or empty label gives the number 0, not an empty text, so the type of the result tells
// a script whether there is a label.
int series_label(const ChartCall &c, ValueRecord *out) {
  const VtString *text = c.series->GetSeriesLabel().GetText();
  if (text == nullptr || text->GetLength() == 0) return int16_result(out, 0);
  chart_glue_string_to_value(out, text);
  return 0;
}

// This pattern takes no point argument, so the point comes from the series' own point selection.
// Without one, or with a negative index in it, point 0 is read.
int series_explosion(const ChartCall &c, ValueRecord *out) {
  const VtChDataPointSelection *kept = c.series->GetPointSelection();
  const int point = kept != nullptr && kept->GetPointIndex() >= 0 ? kept->GetPointIndex() : 0;
  return percent_result(out, c.series->GetPointOffset(point));
}

// Both outputs must be supplied, but only the kind decides the answer: any kind other than 0 reads
// as 1.
int series_smoothed(const ChartCall &c, ValueRecord *out) {
  int kind = 0;
  int steps = 0;
  c.series->GetSmoothing(&kind, &steps);
  return int16_result(out, kind != 0 ? 1 : 0);
}

int series_index(const ChartCall &c, ValueRecord *out) {
  return int16_result(out, c.series->GetIndex());
}

int legend_position(const ChartCall &c, ValueRecord *out) {
  return int16_result(out, position_code(c.chart->GetLegend(), kLegendCodes));
}

int title_position(const ChartCall &c, ValueRecord *out) {
  return int16_result(out, position_code(c.chart->GetTitle(), kTitleCodes));
}

int chart_title(const ChartCall &c, ValueRecord *out) {
  chart_glue_text_value(c.chart->GetTitle(), out, c.document);
  return 0;
}

int footnote_position(const ChartCall &c, ValueRecord *out) {
  return int16_result(out, position_code(c.chart->GetFootnote(), kFootnoteCodes));
}

int chart_footnote(const ChartCall &c, ValueRecord *out) {
  chart_glue_text_value(c.chart->GetFootnote(), out, c.document);
  return 0;
}

// The stored flag is the opposite of the script's: a manual layout reads as 0, an automatic one as
// 1.
int chart_auto_layout(const ChartCall &c, ValueRecord *out) {
  return int16_result(out, c.chart->IsManualLayout() == 0 ? 1 : 0);
}

int chart_range(const ChartCall &c, ValueRecord *out) {
  VtDataGrid *grid = c.chart->GetDataGrid();
  // Tested before the grid, so a bad selector gives the selector error even for a chart without a
  // grid. Selector 0 is the source range, 1 the data range, 2 the series labels and 3 the category
  // labels.
  if (c.selector < 0 || c.selector > 3) return CHART_ERR_SELECTOR;
  if (grid == nullptr) return CHART_ERR_NOT_FOUND;
  GridRangeRecord range{};
  if (c.selector == 0) {
    grid->GetSourceRangeRecord(&range);
  } else if (c.selector == 1) {
    grid->GetDataRangeRecord(&range);
  } else {
    const VtGridRange *labels =
        c.selector == 2 ? grid->GetSeriesLabelRange() : grid->GetCategoryLabelRange();
    // Having no labels is an ordinary state and gives the value 0, whereas a missing grid fails
    // the call.
    if (labels == nullptr || !labels->IsValid()) return int16_result(out, 0);
    labels->GetRange(&range);
  }
  chart_glue_range_record_to_value(out, range, c.document);
  return 0;
}

// A missing grid and an orientation of -1 both give 0 before the series orientation is looked at.
// After that, 2 and 3 read as themselves, 4 as 0 and anything else as 1, so 0 has more than one
// meaning.
int chart_orientation(const ChartCall &c, ValueRecord *out) {
  const VtDataGrid *grid = c.chart->GetDataGrid();
  if (grid == nullptr || grid->GetOrientation() == -1) return int16_result(out, 0);
  switch (c.chart->GetSeriesOrientation()) {
    case 2:
      return int16_result(out, 2);
    case 3:
      return int16_result(out, 3);
    case 4:
      return int16_result(out, 0);
    default:
      return int16_result(out, 1);
  }
}

int chart_stacked(const ChartCall &c, ValueRecord *out) {
  return int16_result(out, chart_glue_any_series_stacked(c.chart));
}

int chart_series_count(const ChartCall &c, ValueRecord *out) {
  return int16_result(out, c.chart->GetSeriesCount());
}

// The pointer leads into the plot, which keeps ownership, so it must not be kept beyond the plot's
// life. Null means no plot, and each caller supplies its own answer for that.
VtLight3 *plot_light(const ChartCall &c) {
  return c.chart->GetPlot() != nullptr ? &c.chart->GetPlot()->GetLight() : nullptr;
}

int chart_ambient(const ChartCall &c, ValueRecord *out) {
  const VtLight3 *light = plot_light(c);
  return real_result(out, light != nullptr ? light->GetAmbient() : 0.0);
}

// Row i: -x, -y, z of light i's direction and its intensity x 100.
int chart_lights(const ChartCall &c, ValueRecord *out) {
  const VtLight3 *light = plot_light(c);
  const int count = light != nullptr ? light->GetLightCount() : 0;
  // One row for each light and four columns. Without a plot or lights the first extent is 0.
  const uint16_t extents[2] = {static_cast<uint16_t>(count), 4};
  bool made = val_make_array(out, 2, extents) != 0;
  // `made` guards both loops, so the first element that cannot be stored ends the filling and
  // leads to the error value below.
  for (int i = 0; made && i < count; i++) {
    LightRecord record{};
    // The record starts zeroed, so a null light leaves a row of zeros and the later lights keep
    // their row numbers.
    if (light->GetLight(i) != nullptr) light->GetLight(i)->ToLightRecord(record);
    // The fields are copied as they stand; any change of sign or scale has already been made by
    // ToLightRecord. Subscripts start at 0, so the intensity of light 1 goes to {1, 3}.
    const double parts[4] = {record.x, record.y, record.z, record.intensity};
    for (uint16_t k = 0; made && k < 4; k++) {
      const uint16_t subscripts[2] = {static_cast<uint16_t>(i), k};
      made = val_array_set_number(out, subscripts, &parts[k]) != 0;
    }
  }
  if (made) return 0;
  // The array may be partly filled, so it is cleared before the error takes its place. The return
  // is still 0: the error is the value of a call that succeeded, and chart_vm_status keeps
  // reporting success.
  val_clear(out);
  val_set_error(out, CHART_ERR_NO_ARRAY);
  return 0;
}

int chart_light_level(const ChartCall &c, ValueRecord *out) {
  const VtLight3 *light = plot_light(c);
  return int16_result(out, light != nullptr ? static_cast<int>(light->GetEdgeShade()) : 0);
}

int axis_label_interval(const ChartCall &c, ValueRecord *out) {
  return int16_result(out, c.axis->GetLabelInterval());
}

// One series speaks for the whole chart. Four sides read as 0, six as 2, and any other count as 1,
// which is also the answer for a chart without series.
int chart_bar_shape(const ChartCall &c, ValueRecord *out) {
  const VtSeries *series = style_series(c.chart);
  if (series == nullptr) return int16_result(out, 1);
  if (series->GetBarSides() == kBoxSides) return int16_result(out, 0);
  return int16_result(out, series->GetBarSides() == kHexagonSides ? 2 : 1);
}

int chart_hilo_style(const ChartCall &c, ValueRecord *out) {
  // Method 28 gives index 11 and style 6. Method 22 gives index 5, whose entry is 0, so the result
  // becomes 1. With no series the index is -1 - 17 = -18, which fails the bounds check and also
  // ends as 1.
  const int id = current_method(style_series(c.chart)) - kFirstHiloMethod;
  const int code = id >= 0 && id < static_cast<int>(std::size(kHiloStyles)) ? kHiloStyles[id] : 0;
  return int16_result(out, code != 0 ? code : 1);
}

// Selectors 0 to 2 read the three guide line settings, and 3 to 7 are parts 0 to 4 of the edge
// pen, so selector 5 asks for pen part 2. Anything else, including -1, is a selector error.
int series_guides(const ChartCall &c, ValueRecord *out) {
  constexpr int kFirstEdgePart = 3;
  constexpr int kLastEdgePart = 7;
  if (c.selector == 0) return int16_result(out, c.series->GetGuideLines1());
  if (c.selector == 1) return int16_result(out, c.series->GetGuideLines2());
  if (c.selector == 2) return int16_result(out, c.series->GetGuideLines3());
  if (c.selector < kFirstEdgePart || c.selector > kLastEdgePart) return CHART_ERR_SELECTOR;
  return chart_glue_pen_part(out, c.series->GetEdgePen(), c.selector - kFirstEdgePart);
}

int series_point_pen(const ChartCall &c, ValueRecord *out) {
  return chart_glue_pen_part(out, c.series->GetPointPenDefault(), c.selector);
}

// The statistic lines are bits 0 to 4 of one mask. Both readers below use this count as the limit
// for a bit number.
constexpr int kStatisticKinds = 5;

int series_statistics(const ChartCall &c, ValueRecord *out) {
  // This also protects the shift below, which is undefined for a negative count such as the -1 of
  // an unconverted selector. With a mask of 10, selectors 1 and 3 give 1 and the others 0.
  if (c.selector < 0 || c.selector >= kStatisticKinds) return CHART_ERR_SELECTOR;
  return int16_result(out, (c.series->GetStatisticLines() >> c.selector) & 1);
}

// Selectors 0 to 4 the style of statistic line 1, 2, 4, 8, 16; 5 the
// lines' width; 6 their colour, completed first when automatic.
int series_statistic_style(const ChartCall &c, ValueRecord *out) {
  constexpr int kWidth = 5;
  constexpr int kColor = 6;
  if (c.selector >= 0 && c.selector < kStatisticKinds)
    return int16_result(out, c.series->GetStatisticStyle(1 << c.selector));
  if (c.selector == kWidth)
    return int16_result(out, static_cast<int>(c.series->GetStatisticWidth()));
  if (c.selector != kColor) return CHART_ERR_SELECTOR;
  chart_glue_color_to_value(out, c.series->GetStatisticPen(0).colour);
  return 0;
}

int chart_display_option(const ChartCall &c, ValueRecord *out) {
  const VtChartPlot *plot = c.chart->GetPlot();
  return int16_result(out, plot != nullptr ? plot->GetDisplayOption(0) : 0);
}

int series_bar_taper(const ChartCall &c, ValueRecord *out) {
  return percent_result(out, c.series->GetBarTaper());
}

int chart_pie_edge(const ChartCall &c, ValueRecord *out) {
  const VtChartPlot *plot = c.chart->GetPlot();
  return percent_result(out, plot != nullptr ? plot->GetPieThickness() : 0.0);
}

int chart_bar_spacing(const ChartCall &c, ValueRecord *out) {
  const VtChartPlot *plot = c.chart->GetPlot();
  // Checked before the plot, so a bad selector is an error even where a chart without a plot would
  // give 0. It also keeps the index into `ratios` within its three entries.
  if (c.selector < 0 || c.selector > 2) return CHART_ERR_SELECTOR;
  if (plot == nullptr) return int16_result(out, 0);
  const float ratios[3] = {plot->GetBarSpacing(), plot->GetClusterGap(), plot->GetDepthGap()};
  return percent_result(out, ratios[c.selector]);
}

int chart_wall_width(const ChartCall &c, ValueRecord *out) {
  const VtChartPlot *plot = c.chart->GetPlot();
  return int16_result(out, plot != nullptr ? static_cast<int>(plot->GetWallWidth()) : 0);
}

// One cell of a series range: the point picks a column of a range across
// columns, else a row.
int series_point_cell(const ChartCall &c, ValueRecord *out) {
  GridRangeRecord range{};
  const int status = series_range(c, &range);
  if (status != 0) return status;
  // Columns win when a range spans both several columns and several rows. A single cell counts as
  // down the rows, where only point 1 is accepted.
  const bool across = range.firstCol < range.lastCol;
  // These are references, so assigning to them narrows `range` itself in the chosen direction; the
  // other direction keeps its full extent.
  int16_t &first = across ? range.firstCol : range.firstRow;
  int16_t &last = across ? range.lastCol : range.lastRow;
  // Points count from 1. When the script gives none, look_up has put the grid's point count here,
  // which fails as well if this range is shorter than that.
  if (c.point < 1 || c.point > last - first + 1) return CHART_ERR_SELECTOR;
  // `last` is needed for the check above and is overwritten only afterwards. For rows 4 to 13 and
  // point 3, first becomes 4 + 3 - 1 = 6 and last follows it to 6.
  first = static_cast<int16_t>(first + c.point - 1);
  last = first;
  chart_glue_range_record_to_value(out, range, c.document);
  return 0;
}

// Borrowed from the plot like the pointer of plot_light, and null without a plot. The four readers
// below then answer 0, which for the two modes looks the same as mode 0.
VtSurfaceDesc *surface(const ChartCall &c) {
  return c.chart->GetPlot() != nullptr ? &c.chart->GetPlot()->GetSurfaceDesc() : nullptr;
}

// The colour a gradient item's brush fills with: a solid brush (pattern
// 20) fills with its background, any other with its foreground, so the
// colour a script gave the item reads back.
const VtColor &fill_color(const VtBrush &brush) {
  // The result refers into the brush passed in, so it is valid only as long as that brush; the
  // callers use it within the same expression.
  constexpr int16_t kSolidInBackground = 20;
  return brush.pattern == kSolidInBackground ? brush.background : brush.foreground;
}

int surface_projection(const ChartCall &c, ValueRecord *out) {
  const VtSurfaceDesc *desc = surface(c);
  return int16_result(out, desc != nullptr ? desc->GetProjectionMode() : 0);
}

int surface_color_mode(const ChartCall &c, ValueRecord *out) {
  const VtSurfaceDesc *desc = surface(c);
  return int16_result(out, desc != nullptr ? desc->GetColorMode() : 0);
}

int surface_gradient_start(const ChartCall &c, ValueRecord *out) {
  const VtSurfaceDesc *desc = surface(c);
  // Without a plot the result is the plain number 0 and not a converted colour.
  if (desc == nullptr) return int16_result(out, 0);
  chart_glue_color_to_value(out, fill_color(desc->GetGradientStart().brush));
  return 0;
}

int surface_gradient_end(const ChartCall &c, ValueRecord *out) {
  const VtSurfaceDesc *desc = surface(c);
  if (desc == nullptr) return int16_result(out, 0);
  chart_glue_color_to_value(out, fill_color(desc->GetGradientEnd().brush));
  return 0;
}

int chart_curve_segments(const ChartCall &c, ValueRecord *out) {
  const VtChartPlot *plot = c.chart->GetPlot();
  // Set as a full int, so the segment count is not cut to 16 bits as it would be by int16_result.
  val_set_int(out, plot != nullptr ? plot->GetDonutSegments() : 0);
  return 0;
}

int chart_inner_ratio(const ChartCall &c, ValueRecord *out) {
  const VtChartPlot *plot = c.chart->GetPlot();
  return percent_result(out, plot != nullptr ? plot->GetDonutHoleSize() : 0.0);
}

// Reads the plot's pie depth, while chart_pie_edge above reads its pie thickness; the two
// functions report different settings.
int chart_pie_thickness(const ChartCall &c, ValueRecord *out) {
  const VtChartPlot *plot = c.chart->GetPlot();
  return percent_result(out, plot != nullptr ? plot->GetPieDepth() : 0.0);
}

int chart_selected_series(const ChartCall &c, ValueRecord *out) {
  // Unlike style_series, this does not fall back to the first series: with nothing selected the
  // answer is -1. Otherwise it is the series index plus 1, so index 0 reads as 1.
  const VtSeries *series = chart_glue_find_series(c.chart, 0);
  val_set_int(out, series != nullptr ? series->GetSeriesIndex() + 1 : -1);
  return 0;
}

}  // namespace

// The row number is the id byte in the bytecode, so rows must not be moved or left out. The
// pattern decides what look_up fills in: `axis` is set only for CHART_AXIS, and `series` only for
// the two series patterns and CHART_POINT_CELL. The functions use these pointers without a null
// test, so pairing one with the wrong pattern would dereference null. A function that reads the
// selector likewise needs a pattern that takes one, or it sees -1.
const ChartFunctionEntry chart_functions[CHART_FUNCTION_COUNT] = {
    {CHART_AXIS, axis_display},                       // 0 axisdisplay
    {CHART_AXIS, axis_flag},                          // 1 axisflag
    {CHART_AXIS, axis_title_display},                 // 2 axistitledisplay
    {CHART_AXIS, axis_title},                         // 3 axistitle
    {CHART_AXIS, axis_scale_kind},                    // 4 axisscalekind
    {CHART_SERIES, series_second_axis},               // 5 seriessecondaxis
    {CHART_SERIES_SELECTOR, series_range_value},      // 6 seriesrange
    {CHART_SERIES, series_visibility},                // 7 seriesvisibility
    {CHART_SERIES_SELECTOR, series_brush},            // 8 seriesbrush
    {CHART_SERIES_SELECTOR, series_line_pen},         // 9 serieslinepen
    {CHART_SERIES, series_label},                     // 10 serieslabel
    {CHART_SERIES, series_explosion},                 // 11 seriesexplosion
    {CHART_SERIES, series_smoothed},                  // 12 seriessmoothed
    {CHART_SERIES, series_index},                     // 13 seriesindex
    {CHART_ONLY, legend_position},                    // 14 legendposition
    {CHART_ONLY, title_position},                     // 15 titleposition
    {CHART_ONLY, chart_title},                        // 16 charttitle
    {CHART_ONLY, footnote_position},                  // 17 footnoteposition
    {CHART_ONLY, chart_footnote},                     // 18 chartfootnote
    {CHART_ONLY, chart_auto_layout},                  // 19 chartautolayout
    {CHART_SELECTOR, chart_range},                    // 20 chartrange
    {CHART_ONLY, chart_orientation},                  // 21 chartorientation
    {CHART_ONLY, chart_stacked},                      // 22 chartstacked
    {CHART_ONLY, chart_series_count},                 // 23 chartseriescount
    {CHART_ONLY, chart_ambient},                      // 24 chartambient
    {CHART_ONLY, chart_lights},                       // 25 chartlights
    {CHART_ONLY, chart_light_level},                  // 26 chartlightlevel
    {CHART_AXIS, axis_label_interval},                // 27 axislabelinterval
    {CHART_ONLY, chart_bar_shape},                    // 28 chartbarshape
    {CHART_ONLY, chart_hilo_style},                   // 29 charthilostyle
    {CHART_SERIES_SELECTOR, series_guides},           // 30 seriesguides
    {CHART_SERIES_SELECTOR, series_point_pen},        // 31 seriespointpen
    {CHART_SERIES_SELECTOR, series_statistics},       // 32 seriesstatistics
    {CHART_SERIES_SELECTOR, series_statistic_style},  // 33 seriesstatisticstyle
    {CHART_ONLY, chart_display_option},               // 34 chartdisplayoption
    {CHART_SERIES, series_bar_taper},                 // 35 seriesbartaper
    {CHART_ONLY, chart_pie_edge},                     // 36 chartpieedge
    {CHART_SELECTOR, chart_bar_spacing},              // 37 chartbarspacing
    {CHART_ONLY, chart_wall_width},                   // 38 chartwallwidth
    {CHART_POINT_CELL, series_point_cell},            // 39 seriespointcell
    {CHART_ONLY, surface_projection},                 // 40 surfaceprojection
    {CHART_ONLY, surface_color_mode},                 // 41 surfacecolormode
    {CHART_ONLY, surface_gradient_start},             // 42 surfacegradientstart
    {CHART_ONLY, surface_gradient_end},               // 43 surfacegradientend
    {CHART_ONLY, chart_curve_segments},               // 44 chartcurvesegments
    {CHART_ONLY, chart_inner_ratio},                  // 45 chartinnerratio
    {CHART_ONLY, chart_pie_thickness},                // 46 chartpiethickness
    {CHART_ONLY, chart_selected_series},              // 47 chartselectedseries
};
