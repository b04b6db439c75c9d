// The surface sub-clause of the chart attribute command (options item
// 12): a working copy of the plot's surface description is changed and
// stored back, which tells the plot only when something differs.
#include "charts/chart_command_impl.h"
#include "script/args.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"
#include "vt/plot/surface_desc.h"

namespace {

constexpr int kContourType = 24;

void set_flag(VtSurfaceDesc &work, int flag, int on) {
  const int flags = work.GetElementFlags();
  work.SetElementFlags(on != 0 ? flags | flag : flags & ~flag);
}

// The colour mode, or the gradient's two colours; false when nothing is
// to be stored.
bool set_colors(ChartClause &c, VtSurfaceDesc &work) {
  VtChartPlot *plot = c.chart->GetPlot();
  work.Assign(plot->GetSurfaceDesc());
  VtColor from, to;
  switch (clause_byte(c)) {
    case 0:
      if (chart_glue_arg_color(&c.cursor, &from) == 0 || chart_glue_arg_color(&c.cursor, &to) == 0)
        return false;
      work.SetGradientStart(VtCLineItem(from));
      work.SetGradientEnd(VtCLineItem(to));
      return true;
    case 1:
      work.SetColorMode(c.chart, VT_SURFACE_SERIES_COLORS, 0);
      return true;
    case 2:
      work.SetColorMode(c.chart, VT_SURFACE_GRADIENT, 0);
      return true;
    default:
      return false;
  }
}

// The change; the plot notification a 2D contour needs after storing
// (-1 none), or false when nothing is to be stored.
bool change(ChartClause &c, VtSurfaceDesc &work, int selector, int *after) {
  PartEdit edit;
  int16_t steps = 0;
  switch (selector) {
    case 0: {
      if (!clause_read_pen_edit(c, &edit)) return false;
      VtPen pen = work.GetSurfacePen();
      part_edit_apply(edit, &pen);
      work.SetSurfacePen(pen);
      return true;
    }
    case 1:
      set_flag(work, VT_SURFACE_BASE_CONTOUR, clause_byte(c));
      c.chart->GetPlot()->SetSurfaceAxesShown(clause_byte(c));
      return true;
    case 2: {
      const int on = clause_byte(c);
      set_flag(work, VT_SURFACE_SIDES, on);
      if (on != 0) set_flag(work, VT_SURFACE_SOLID, on);
      return true;
    }
    case 3:
      set_flag(work, VT_SURFACE_SOLID, clause_byte(c));
      return true;
    case 4: {
      const int on = clause_byte(c);
      if (on != 0) set_flag(work, VT_SURFACE_SOLID, on);
      work.SetShowBands(on);
      *after = VT_PLOT_WALLS_CHANGED;
      return true;
    }
    case 5:
      if (arg_as_int16(&c.cursor, &steps) == 0) return false;
      work.SetSmoothing(steps, steps);
      *after = VT_PLOT_SURFACE_CHANGED;
      return true;
    case 6:
      work.SetShowLines(clause_byte(c));
      *after = VT_PLOT_WALLS_CHANGED;
      return true;
    case 7:
      work.SetShowBaseBands(clause_byte(c));
      return true;
    case 8:
      work.SetShowBaseLines(clause_byte(c));
      return true;
    case 10:
      work.SetProjectionMode(clause_byte(c));
      return true;
    case 11:
      return set_colors(c, work);
    default:
      return false;
  }
}

}  // namespace

void chart_clause_surface(ChartClause &c) {
  VtChartPlot *plot = c.chart->GetPlot();
  if (plot == nullptr) return;
  VtSurfaceDesc work;
  work.Assign(plot->GetSurfaceDesc());
  int after = -1;
  if (!change(c, work, clause_byte(c), &after)) return;
  plot->SetSurfaceDesc(work);
  if (after >= 0 && c.chart->GetChartType() == kContourType) {
    plot->NotifyChanged(static_cast<int16_t>(after));
  }
}
