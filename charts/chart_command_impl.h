// Shared by the clause groups of the chart attribute command.
#ifndef VORLA_CHARTS_CHART_COMMAND_IMPL_H
#define VORLA_CHARTS_CHART_COMMAND_IMPL_H

#include <cstddef>
#include <cstdint>

#include "docfile/chart_dataref.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/pen.h"
#include "vt/lib/grid_range.h"

class VtAxis;
class VtChart;
class VtChartPlot;
class VtSeries;

// One clause being read: the chart it acts on and the read position.
struct ChartClause {
  VtChart *chart;
  const uint8_t *cursor;
};

// A plain byte of the clause; 0 past the block's end (error 12).
uint8_t clause_byte(ChartClause &c);
// `table[index]` when the index lies inside it, else -1.
template <size_t N>
int clause_table(const int (&table)[N], int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? table[index] : -1;
}

// The library chart type of a chart type code, or -1 past the codes.
int chart_type_of_code(int code);

constexpr int kMaxClauseTargets = 256;
// The axes or series a clause acts on.
template <class T>
struct ClauseTargets {
  T *at[kMaxClauseTargets];
  int count;
};

// Targets inside the chart, in selection order: the axes, the series (a
// series selected as a series and as a point comes twice), or the
// selected series and every series when none is selected. At most
// `capacity`; the number found.
int clause_selected_axes(VtChart *chart, VtAxis **out, int capacity);
int clause_selected_series(VtChart *chart, VtSeries **out, int capacity);
int clause_selected_or_all_series(VtChart *chart, VtSeries **out, int capacity);

// The first chart of the front worksheet window's selection, which a
// clause that asks the user asks for; null without one.
VtChart *clause_first_chart();
// The first cell range of the active worksheet window's selection on the
// current sheet; false when it holds none.
bool clause_selected_cells(GridRangeRecord *out);
// One change to a pen or brush, read once from a sub-clause and made on
// every target's own pen or brush.
struct PartEdit {
  enum Part { kNone, kWidth, kColor, kBackColor, kCode, kPattern };
  Part part = kNone;
  VtColor color;
  int value = 0;
};
// Sub-clauses: false when an argument does not decode or the selector
// names no part (nothing is then changed).
bool clause_read_pen_edit(ChartClause &c, PartEdit *edit);
bool clause_read_series_pen_edit(ChartClause &c, PartEdit *edit);
bool clause_read_brush_edit(ChartClause &c, PartEdit *edit);
// A title's source from the clause's argument: 1 for cells of the current
// sheet (*range set), 0 for a literal or nothing, -1 when the argument is
// not a reference or text. The reference is the caller's to clear.
int clause_read_title_source(ChartClause &c, DataRef *ref, GridRangeRecord *range);
void part_edit_apply(const PartEdit &edit, VtPen *pen);
void part_edit_apply(const PartEdit &edit, VtBrush *brush);
// An RGB argument into the colour; 16-bit truth.
int chart_glue_arg_color(const uint8_t **cursor, VtColor *color);

// The groups.
void chart_clause_type(ChartClause &c);
void chart_clause_title(ChartClause &c, int footnote);
void chart_clause_legend(ChartClause &c);
void chart_clause_axes(ChartClause &c);
void chart_clause_series(ChartClause &c);
void chart_clause_options(ChartClause &c);
void chart_clause_walls(ChartClause &c);
void chart_clause_base(ChartClause &c);
void chart_clause_new_data(ChartClause &c);
void chart_clause_reset_visibility(ChartClause &c);
void chart_clause_surface(ChartClause &c);

#endif
