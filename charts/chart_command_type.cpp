// Group 0 of the chart attribute command: the chart type.
#include "charts/chart_command.h"
#include "charts/chart_command_impl.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/plot/surface_desc.h"

namespace {

// Chart type code (the old record's numbers, 31 z-clustered bars, 32 the
// hi-lo family) to library chart type.
constexpr int kTypeOfCode[] = {1,  3,  5,  7,  9,  0,  2,  4,  6,  8,  14, 13, 20, 0,  16, 26, 16,
                               17, 23, 24, 23, 11, 10, 21, 22, 19, 19, 18, 25, 15, 18, 12, 20};

constexpr int kLibraryDonut = 15;
constexpr int kLibraryHiLo = 20;
constexpr int kLibraryBar2d = 1;
// The z-clustered bars of one value a point.
constexpr int kOneValueZBars = 4;

struct TypeChoice {
  int type;
  int style;
  int orientation;
};

// Codes whose style is fixed: code, type, style.
constexpr int kStyled[][3] = {{0, 1, 1}, {1, 3, 6}, {2, 5, 8}, {3, 7, 10},
                              {5, 0, 0}, {6, 2, 5}, {7, 4, 7}, {8, 6, 9}};

bool in(int code, std::initializer_list<int> codes) {
  for (int c : codes) {
    if (c == code) return true;
  }
  return false;
}

// The hi-lo family by its next byte: type and style.
TypeChoice hilo_choice(int next) {
  switch (next) {
    case 1:
      return {kLibraryHiLo, 18, 1};
    case 2:
      return {kLibraryHiLo, 19, 1};
    case 3:
      return {kLibraryHiLo, 20, 1};
    case 4:
      return {1, 28, 1};
    case 5:
      return {0, 27, 1};
    case 6:
      return {11, 30, 1};
    case 7:
      return {10, 29, 1};
    default:
      return {kLibraryHiLo, 17, 1};
  }
}

// Surfaces 19 and 20 show their bands on a solid surface with sides; 18 is
// the bare mesh.
void set_surface_look(VtChart *chart, int code) {
  VtChartPlot *plot = chart->GetPlot();
  if (plot == nullptr) return;
  VtSurfaceDesc work;
  work.Assign(plot->GetSurfaceDesc());
  const int flags = VT_SURFACE_SOLID | VT_SURFACE_SIDES;
  const bool banded = code != 18;
  work.SetShowBands(banded ? -1 : 0);
  work.SetElementFlags(banded ? work.GetElementFlags() | flags : work.GetElementFlags() & ~flags);
  plot->SetSurfaceDesc(work);
}

// False when the code changes nothing.
bool choose(ChartClause &c, int code, TypeChoice *out) {
  const int type = chart_type_of_code(code);
  if (type < 0 || in(code, {13, 21, 22, 26})) return false;
  *out = {type, -1, 0};
  for (const auto &styled : kStyled) {
    if (styled[0] == code) *out = {styled[1], styled[2], 0};
  }
  if (in(code, {12, 14, 15, 16, 17, 18, 19, 20, 23, 24, 25, 28})) out->orientation = 1;
  switch (code) {
    case 29:
      return clause_byte(c) != 0;
    case 30:
      *out = {type, clause_byte(c) != 0 ? 14 : 13, 1};
      break;
    case 31:
      // Both forms draw one bar per point, each series in its own row
      // along the depth: the two-value style (31) would pair the series
      // into floating bars.
      *out = TypeChoice{type, kOneValueZBars, clause_byte(c) == 1 ? 1 : 0};
      break;
    case 32:
      *out = hilo_choice(clause_byte(c));
      break;
    default:
      break;
  }
  if (code >= 18 && code <= 20) set_surface_look(c.chart, code);
  return true;
}

// Every series of the chart.
template <typename Act>
void for_all_series(VtChart *chart, Act act) {
  VtArray *all = chart->GetSeriesArray();
  for (int i = 0; i < all->GetSize(); i++) {
    auto *series = static_cast<VtSeries *>(vt_cast_check(all->GetAt(i), &VtSeries::classInfo));
    if (series != nullptr) act(series);
  }
}

}  // namespace

int chart_type_of_code(int code) { return clause_table(kTypeOfCode, code); }

void chart_clause_type(ChartClause &c) {
  TypeChoice choice{};
  if (!choose(c, clause_byte(c), &choice)) return;
  const int orientation = c.chart->GetSeriesOrientation();
  if (orientation == 0 || orientation == 1) c.chart->SetSeriesOrientation(choice.orientation);
  // A hi-lo chart is made a 2D bar chart first.
  chart_glue_set_type(c.chart, choice.type == kLibraryHiLo ? kLibraryBar2d : choice.type,
                      choice.style);
  chart_glue_set_type(c.chart, choice.type, choice.style);
}

void chart_glue_set_type(VtChart *chart, int type, int style) {
  VtSeries *selected[kMaxClauseTargets];
  const int old = chart->GetChartType();
  const bool combination2d = old == 9 && (type == 1 || type == 3 || type == 5 || type == 7);
  const bool combination3d = old == 8 && (type == 0 || type == 2 || type == 4 || type == 6);
  int count = 0;
  VtChartPlot *plot = chart->GetPlot();
  if (combination2d || combination3d) {
    count = clause_selected_series(chart, selected, kMaxClauseTargets);
    // A combination chart stays one: only the selected series change.
    if (count > 0) type = plot != nullptr && plot->Is3D() ? 8 : 9;
  }
  chart->SetChartType(type);
  plot = chart->GetPlot();
  if (type == kLibraryDonut && plot != nullptr) {
    plot->SetElevation(30);
    plot->SetDonutSegments(12);
  }
  const int markers = type == 16 || type == 25 || type == 26 ? -1 : 0;
  for_all_series(chart, [markers](VtSeries *series) {
    series->SetShowLine(-1);
    series->SetPointFlag(markers);
  });
  if (count > 0) {
    for (int i = 0; i < count; i++) selected[i]->SetSeriesStyle(style);
  } else {
    for_all_series(chart, [style](VtSeries *series) { series->SetSeriesStyle(style); });
  }
}

int chart_glue_orientation_from_code(int type, int code) {
  if (code >= 2) return code;
  if (code == 0) return 4;
  return type >= 16 && type <= 26 ? 1 : 0;
}
