// Groups 6, 7, 9, 10 and 11 of the chart attribute command: plot
// options, walls, base, a new data range and series visibility.
#include <algorithm>

#include "charts/chart_command.h"
#include "charts/chart_command_impl.h"
#include "script/args.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

namespace {

// Applies option, wall, base, data range and visibility clauses to one chart. Option, wall and
// base clauses read a selector byte first, then the arguments that selector needs; all reads move
// the one cursor in ChartClause, so they must follow the byte order of the clause. A number, pen
// or brush that does not decode leaves the plot as it was. Pens and brushes are changed on a copy
// and stored back. Bar looks and visibility are compared before and after, so that a clause that
// alters nothing causes no notification.
constexpr int16_t kLegendChanged = 32;
constexpr float kMaxTaper = 2.0f;

// The targets are collected before the first call of `act`. A series selected both as a series and
// as a point may be visited twice, so `act` must give the same result when repeated.
template <typename Act>
void for_selected_or_all(VtChart *chart, Act act) {
  VtSeries *list[kMaxClauseTargets];
  const int count = clause_selected_or_all_series(chart, list, kMaxClauseTargets);
  for (int i = 0; i < count; i++) act(list[i]);
}

// Passes the array index along with the series. An element that fails the class check is skipped
// but still uses up its index.
template <typename Act>
void for_all_series(VtChart *chart, Act act) {
  VtArray *all = chart->GetSeriesArray();
  for (int i = 0; i < all->GetSize(); i++) {
    auto *series = static_cast<VtSeries *>(vt_cast_check(all->GetAt(i), &VtSeries::classInfo));
    if (series != nullptr) act(series, i);
  }
}

// Code 1 puts every series at position 0 and stacks it by its index, so three series get stack
// values 0, 1 and 2. Any other code undoes this: positions 0, 1, 2 and stack value 0.
void set_stacking(VtChart *chart, int code) {
  for_all_series(chart, [code](VtSeries *series, int i) {
    series->SetPosition(code == 1 ? 0 : i);
    series->SetStacked(code == 1 ? i : 0);
  });
}

void set_orientation(VtChart *chart, int code) {
  const int type = chart->GetChartType();
  const int orientation = chart_glue_orientation_from_code(type, code);
  // An unchanged orientation ends here, before the chart type is applied again.
  if (orientation == chart->GetSeriesOrientation()) return;
  chart->SetSeriesOrientation(orientation);
  auto *first = static_cast<VtSeries *>(
      vt_cast_check(chart->GetSeriesArray()->GetAt(0), &VtSeries::classInfo));
  // The type itself stays the same; it is applied again under the new orientation with the first
  // series' method for it, or -1 when there is no first series.
  chart_glue_set_type(chart, type, first != nullptr ? first->GetMethodId(type) : -1);
}

// Every target series gets the value; the plot's view is told only when
// one changed, so that a value the series already have costs no layout
// and no repaint.
template <typename T>
void set_bar_look(VtChart *chart, VtChartPlot *plot, T (VtSeries::*get)() const,
                  void (VtSeries::*set)(T), T value) {
  bool changed = false;
  for_selected_or_all(chart, [&](VtSeries *s) {
    const T before = (s->*get)();
    (s->*set)(value);
    // The value is read back through the getter instead of being compared with the argument, so
    // what counts is what the series really holds after the call. One changed series is enough to
    // set the flag.
    changed = changed || before != (s->*get)();
  });
  if (changed) plot->NotifyChanged(VT_PLOT_VIEW_CHANGED);
}

void set_bar_shape(VtChart *chart, VtChartPlot *plot, int code) {
  // Codes 1 and 3 both give 20 sides and code 2 gives 6; every other code, 0 included, falls back
  // to 4.
  const int sides = code == 1 || code == 3 ? 20 : (code == 2 ? 6 : 4);
  set_bar_look(chart, plot, &VtSeries::GetBarSides, &VtSeries::SetBarSides, sides);
}

void set_bar_taper(VtChart *chart, VtChartPlot *plot, double taper) {
  // A taper of 2.5 is kept as 2.0 and a negative one as 0, so the series get a value from 0 to
  // kMaxTaper.
  const float kept = std::clamp(static_cast<float>(taper), 0.0f, kMaxTaper);
  set_bar_look(chart, plot, &VtSeries::GetBarTaper, &VtSeries::SetBarTaper, kept);
}

void set_gaps(ChartClause &c, VtChartPlot *plot) {
  double ratio = 0;
  // The percentage comes before the byte that says which gap it is for. When it does not decode,
  // that byte is left unread and no gap changes.
  if (arg_as_percent(&c.cursor, &ratio) == 0) return;
  const auto value = static_cast<float>(ratio);
  switch (clause_byte(c)) {
    case 1:
      plot->SetBarSpacing(value);
      break;
    case 2:
      plot->SetClusterGap(value);
      break;
    case 3:
      plot->SetDepthGap(value);
      break;
    default:
      break;
  }
}

// Items that take one percent argument: the plot setter.
using RatioSetter = void (VtChartPlot::*)(float);
// A null result also serves as the test for whether an item is a plain ratio item, so an item
// added here needs no case of its own in options_on_plot.
RatioSetter ratio_setter(int item) {
  switch (item) {
    case 15:
      return &VtChartPlot::SetWidthRatio;
    case 16:
      return &VtChartPlot::SetDepthRatio;
    case 19:
      return &VtChartPlot::SetPieThickness;  // the pie's edge
    case 22:
      return &VtChartPlot::SetDonutHoleSize;
    case 23:
      return &VtChartPlot::SetPieDepth;  // the 3D pie's thickness
    default:
      return nullptr;
  }
}

void set_ratio(ChartClause &c, VtChartPlot *plot, RatioSetter setter) {
  double ratio = 0;
  if (arg_as_percent(&c.cursor, &ratio) != 0) (plot->*setter)(static_cast<float>(ratio));
}

// For whole-number arguments whose setter takes a float; the int16 converts without loss in the
// call.
void set_short(ChartClause &c, VtChartPlot *plot, void (VtChartPlot::*setter)(float)) {
  int16_t value = 0;
  if (arg_as_int16(&c.cursor, &value) != 0) (plot->*setter)(value);
}

void set_label_range(VtChart *chart, bool top) {
  GridRangeRecord range{};
  VtDataGrid *grid = chart->GetDataGrid();
  // Without a grid or a selected cell range the labels keep their present source.
  if (grid == nullptr || !clause_selected_cells(&range)) return;
  if (top) {
    grid->SetCategoryLabelRange(range);
  } else {
    grid->SetSeriesLabelRange(range);
  }
}

// 2D bar for 0, else the type of type code 20 + b (none above 12).
void set_option_type(VtChart *chart, int code) {
  // Code 3 looks up type code 23, while code 0 looks up type code 0 and not 20. An unknown code
  // gives -1 and the chart keeps its type.
  const int type = chart_type_of_code(code == 0 ? 0 : 20 + code);
  if (type >= 0) chart->SetChartType(type);
}

void options_on_plot(ChartClause &c, VtChartPlot *plot, int item) {
  double ignored = 0;
  int16_t segments = 0;
  switch (item) {
    case 5:
      set_option_type(c.chart, clause_byte(c));
      break;
    case 6:
      // The argument is read to move the cursor past it; its value has no effect.
      arg_as_percent(&c.cursor, &ignored);
      break;
    case 7:
      plot->SetPieTotalMode(clause_byte(c));
      break;
    case 8:
      set_short(c, plot, &VtChartPlot::SetStartAngle);
      break;
    case 9:
      plot->SetSliceSortOrder(clause_byte(c));
      break;
    case 10:
      set_label_range(c.chart, true);
      break;
    case 11:
      set_label_range(c.chart, false);
      break;
    case 12:
      chart_clause_surface(c);
      break;
    case 13:
      set_stacking(c.chart, clause_byte(c));
      break;
    case 14:
      set_orientation(c.chart, clause_byte(c));
      break;
    case 17:
      set_bar_shape(c.chart, plot, clause_byte(c));
      break;
    case 18:
      // Here the variable does carry a value: the taper, which set_bar_taper limits and gives to
      // the target series.
      if (arg_as_percent(&c.cursor, &ignored) != 0) set_bar_taper(c.chart, plot, ignored);
      break;
    case 20:
      if (arg_as_int16(&c.cursor, &segments) != 0) plot->SetDonutSegments(segments);
      break;
    case 21:
      set_gaps(c, plot);
      break;
    default:
      // Items 15, 16, 19, 22 and 23 arrive here. For any other item the lookup is null and nothing
      // more is read.
      if (ratio_setter(item) != nullptr) set_ratio(c, plot, ratio_setter(item));
      break;
  }
}

}  // namespace

void chart_clause_options(ChartClause &c) {
  const int item = clause_byte(c);
  VtChartPlot *plot = c.chart->GetPlot();
  // The item byte has been consumed by now, but without a plot the arguments after it stay unread.
  if (plot != nullptr) options_on_plot(c, plot, item);
}

void chart_clause_walls(ChartClause &c) {
  VtChartPlot *plot = c.chart->GetPlot();
  PartEdit edit;
  int16_t width = 0;
  switch (clause_byte(c)) {
    case 0:
      if (plot != nullptr && clause_read_pen_edit(c, &edit)) {
        // The edit holds one part of a pen, so it is applied to a copy of the present pen; the
        // other parts then go back unchanged.
        VtPen pen = plot->GetWallPen();
        part_edit_apply(edit, &pen);
        plot->SetWallPen(pen);
      }
      break;
    case 1:
      if (plot != nullptr && clause_read_brush_edit(c, &edit)) {
        VtBrush brush = plot->GetWallBrush();
        part_edit_apply(edit, &brush);
        plot->SetWallBrush(brush);
      }
      break;
    case 2:
      if (plot != nullptr && arg_as_int16(&c.cursor, &width) != 0) {
        // The float template argument is needed because the width is an int16_t and the limits are
        // int. A width of -5 becomes 0 and 20000 becomes 14400.
        plot->SetWallWidth(std::clamp<float>(width, 0, 14400));
      }
      break;
    default:
      break;
  }
}

void chart_clause_base(ChartClause &c) {
  VtChartPlot *plot = c.chart->GetPlot();
  PartEdit edit;
  // Zero selects the pen of the base and any other value its brush, so no selector is rejected
  // here.
  if (clause_byte(c) != 0) {
    if (plot == nullptr || !clause_read_brush_edit(c, &edit)) return;
    VtBrush brush = plot->GetBaseBrush();
    part_edit_apply(edit, &brush);
    plot->SetBaseBrush(brush);
    return;
  }
  if (plot == nullptr || !clause_read_pen_edit(c, &edit)) return;
  VtPen pen = plot->GetBasePen();
  part_edit_apply(edit, &pen);
  plot->SetBasePen(pen);
}

// The grid takes the range; the series keep their looks.
void chart_clause_new_data(ChartClause &c) {
  GridRangeRecord range{};
  VtDataGrid *grid = c.chart->GetDataGrid();
  if (grid == nullptr || !clause_selected_cells(&range)) return;
  VtArray kept;
  // Copied before the reset, because the looks are matched to the new series by index afterwards.
  kept.CopyContents(c.chart->GetSeriesArray());
  const int orientation = c.chart->GetSeriesOrientation();
  // The source range is reset while the chart has another orientation: 0 if it was 4, otherwise 4.
  // The saved orientation is put back before the looks are copied.
  c.chart->SetSeriesOrientation(orientation == 4 ? 0 : 4);
  grid->ResetSourceRange(range);
  c.chart->SetSeriesOrientation(orientation);
  for_all_series(c.chart, [&kept](VtSeries *series, int j) {
    auto *old = static_cast<VtSeries *>(vt_cast_check(kept.GetAt(j), &VtSeries::classInfo));
    // A series with no old series at its index keeps the look the reset gave it.
    if (old != nullptr) series->CopyAttributes(*old);
  });
}

void chart_clause_reset_visibility(ChartClause &c) {
  // What the reset clears: an auxiliary series keeps its option.
  auto state = [](const VtSeries *s) {
    // Packs three states into one number for comparison. A hidden series that is also off the
    // legend gives 2 + 4 = 6 and drops to 0 after the reset, which counts as a change; one whose
    // option bit stays set gives 1 both times and does not.
    return (s->IsMethodOptionSet() ? 1 : 0) | (s->IsHidden() ? 2 : 0) |
           (s->IsLegendHidden() ? 4 : 0);
  };
  bool changed = false;
  for_all_series(c.chart, [&changed, &state](VtSeries *series, int) {
    const int before = state(series);
    series->SetMethodOption(0);
    series->SetHidden(0);
    series->SetLegendHidden(0);
    changed = changed || before != state(series);
  });
  // One notification covers all the series, sent after the loop when their final states are in
  // place.
  if (changed && c.chart->GetLegend() != nullptr)
    c.chart->GetLegend()->SectionChanged(kLegendChanged);
}
