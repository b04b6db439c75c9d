// Group 5 of the chart attribute command: the selected series.
#include <algorithm>
#include <iterator>

#include "charts/chart_command_impl.h"
#include "charts/chart_glue.h"
#include "charts/chart_interaction.h"
#include "script/args.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/selection.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/selection_classes.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

namespace {

// Carries out one clause on the selected series of a chart. The item byte picks a handler from
// kItems; the handler reads its arguments from the shared cursor, once, and then applies the
// decoded value to each selected series, so reading never depends on how many are selected.
// Inserting and removing also change the series array and the selection, and there the order of
// steps matters. The legend is told when series are removed or their visibility really changes.
constexpr int16_t kLegendChanged = 32;
// Series style code to generic series style: bar, line, area, step.
constexpr int kStyleOfCode[] = {1, 6, 8, 10};
// Label location group to point-label location.
constexpr int kLabelLocations[] = {0, 4, 3, 6};

using SeriesList = ClauseTargets<VtSeries>;

// A snapshot of at most kMaxClauseTargets pointers. It does not follow later changes to the
// selection or to the series array.
SeriesList selected_series(VtChart *chart) {
  SeriesList list{};
  list.count = clause_selected_series(chart, list.at, kMaxClauseTargets);
  return list;
}

// A series selected as a series and as a point is visited twice. The setters used here therefore
// store absolute values; a toggle would cancel itself on the second visit.
template <typename Act>
void for_selected(VtChart *chart, Act act) {
  const SeriesList list = selected_series(chart);
  for (int i = 0; i < list.count; i++) act(list.at[i]);
}

void notify_legend(VtChart *chart) {
  if (chart->GetLegend() != nullptr) chart->GetLegend()->SectionChanged(kLegendChanged);
}

// Null when the element at the index is not a series; callers pass the result on to code that
// tests for it.
VtSeries *series_at(VtChart *chart, int index) {
  return static_cast<VtSeries *>(
      vt_cast_check(chart->GetSeriesArray()->GetAt(index), &VtSeries::classInfo));
}

// Each group once, the last first, so that earlier indexes stay valid.
void remove_selected(VtChart *chart) {
  const SeriesList list = selected_series(chart);
  int groups[kMaxClauseTargets];
  // Group indexes are noted now, because the series pointers must not be used once deletion
  // starts.
  for (int i = 0; i < list.count; i++) groups[i] = list.at[i]->GetGroupIndex();
  // Descending order serves both steps below: equal indexes become neighbours for std::unique, and
  // deletion runs from the end. Groups 1, 3, 3 sort to 3, 3, 1 and leave 3, 1, so `distinct` is 2.
  std::sort(groups, groups + list.count, [](int a, int b) { return a > b; });
  const int distinct = static_cast<int>(std::unique(groups, groups + list.count) - groups);
  // The selections go first: their marks are taken off the series they mark.
  if (distinct > 0) chart->ClearSelections();
  for (int i = 0; i < distinct; i++) chart->DeleteSeries(groups[i]);
  if (distinct > 0) notify_legend(chart);
}

// The legend is placed anew only when a series changed: a value the
// series already have costs no layout and no repaint.
void set_visibility(VtChart *chart, int code) {
  bool changed = false;
  for_selected(chart, [code, &changed](VtSeries *series) {
    const bool hidden = series->IsHidden(), unlisted = series->IsLegendHidden();
    // Code 0 hides the series, 2 and above show it, and code 1 leaves this state alone.
    if (code == 0 || code >= 2) series->SetHidden(code == 0 ? -1 : 0);
    // Codes 0 and 1 take the series off the legend, higher ones put it back. Code 1 thus affects
    // the legend entry alone.
    series->SetLegendHidden(code <= 1 ? -1 : 0);
    // Once true the flag stays true, so a second visit to the same series, which finds nothing
    // left to change, does not lose it.
    changed = changed || hidden != series->IsHidden() || unlisted != series->IsLegendHidden();
  });
  if (changed) notify_legend(chart);
}

void set_position(ChartClause &c) {
  int16_t read = 0;
  if (arg_as_int16(&c.cursor, &read) == 0) return;
  const int count = c.chart->GetSeriesArray()->GetSize();
  int n = std::max<int>(read, 0);
  // The argument counts from 1. With four series, 3 becomes position 2, while 9 is cut to 5 and
  // becomes position 4, one past the last index.
  if (n > count) n = count + 1;
  for_selected(c.chart, [n](VtSeries *series) { series->SetPosition(n - 1); });
}

// The grid ranges of the window's selected cells, one per column of the
// series' method from its group on.
void ranges_from_selection(VtChart *chart, VtSeries *group) {
  VtDataGrid *grid = chart->GetDataGrid();
  if (grid == nullptr || group == nullptr) return;
  const WorksheetDocument *document = current_document;
  // The ranges refer to the current sheet, or to sheet -1 when no document is open.
  const int16_t sheet = static_cast<int16_t>(document ? document->current_sheet : -1);
  const int first = group->GetIndex();
  int j = 0;
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next) {
    // Items of other kinds are skipped without raising `j`, so they leave no gap in the series
    // ranges.
    if (item->kind != SEL_ITEM_CELLS) continue;
    // For a group at index 4, the first block of cells goes to grid series 4 and the second to 5.
    grid->SetSeriesRange(
        first + j, {item->first_row, item->last_row, item->first_column, item->last_column, sheet});
    j++;
    // A method with one column or fewer takes the first block of cells and ignores the rest.
    if (group->GetMethodColumns() <= 1) break;
  }
}

void data_from_selection(VtChart *chart) {
  for_selected(chart, [chart](VtSeries *series) {
    // Goes through the group index, so that the ranges are laid out from the series at that index
    // even when another series is the selected one.
    ranges_from_selection(chart, series_at(chart, series->GetGroupIndex()));
  });
}

// Copies of the template series after it, selected afterwards.
void insert_series(VtChart *chart) {
  // Taken before anything is inserted, since it sets the number of copies; with nothing selected
  // one copy is still made.
  const int selected = selected_series(chart).count;
  const int n = chart->GetSeriesArray()->GetSize();
  VtChSeriesSelection *made[kMaxClauseTargets];
  int madeCount = 0;
  const int type = chart->GetChartType();
  const bool first = type == 16 || type == 25 || type == 26;
  // Types 16, 25 and 26 copy the first series, the others the last. An empty chart has no model,
  // so the loop below does not run.
  VtSeries *model = n > 0 ? series_at(chart, first ? 0 : n - 1) : nullptr;
  VtDataGrid *grid = chart->GetDataGrid();
  for (int k = 0; model != nullptr && grid != nullptr && k < std::max(selected, 1); k++) {
    const int columns = std::max(model->GetMethodColumns(), 1);
    // The grid gets its copied columns before the chart gets the series. The model's index is read
    // anew on each pass, as are its columns, which count as at least one.
    grid->InsertSeriesCopies(model->GetIndex(), columns);
    // A failed insertion ends the loop, but the copies made so far are still selected below.
    if (chart->InsertSeriesAfter(model) != VT_OK) break;
    // Must be asked for directly after the insertion, before another series is moved.
    VtSeries *inserted = chart->GetLastMovedSeries();
    VtChSeriesSelection *selection = inserted ? inserted->GetSeriesSelection() : nullptr;
    if (selection != nullptr) {
      selection->SetItem(chart->GetDataSource(), inserted);
      made[madeCount++] = selection;
    }
    // During a paste the copy takes its data from the selected cells instead of keeping the
    // model's.
    if (chart_glue_in_paste() != 0) ranges_from_selection(chart, inserted);
  }
  // The old selection is dropped only now, after the loop, and also when no copy was made.
  chart->ClearSelections();
  // A named local, so that it lives until the function returns and covers all the SetSelected
  // calls below.
  VtAttachedDrivers drivers(chart);
  for (int i = 0; i < madeCount; i++) made[i]->SetSelected(i > 0);
}

void set_label_location(VtChart *chart, int code) {
  // Each group spans 16 codes: 35 / 16 is 2, which gives location 3. Codes from 64 up use the last
  // group, so the lookup stays inside the table.
  const int location = clause_table(kLabelLocations, code >= 64 ? 3 : code / 16);
  for_selected(chart,
               [location](VtSeries *series) { series->SetPointLabelLocation(-1, location); });
}

void set_smoothing(VtChart *chart, int on) {
  // This part belongs to the whole plot and is set even when no series is selected.
  if (chart->GetPlot() != nullptr) chart->GetPlot()->SetDonutSegments(on != 0 ? 25 : 10);
  for_selected(chart, [on](VtSeries *series) { series->SetSmoothing(on != 0 ? 2 : 0, 12); });
}

void set_explosion(ChartClause &c) {
  double offset = 0;
  if (arg_as_percent(&c.cursor, &offset) == 0) return;
  for_selected(c.chart, [offset](VtSeries *series) {
    series->SetPointOffset(-1, static_cast<float>(offset));
  });
}

void set_combination_style(VtChart *chart, int code) {
  const int style = clause_table(kStyleOfCode, code);
  const int type = chart->GetChartType();
  // A code past the style table gives -1 and is refused, as is every chart type other than 8 and
  // 9.
  if (style < 0 || (type != 8 && type != 9)) return;
  for_selected(chart, [style](VtSeries *series) { series->SetSeriesStyle(style); });
}

// The default point pen (item 20) or the edge pen.
void edit_series_pen(ChartClause &c, bool point) {
  PartEdit edit;
  if (!clause_read_series_pen_edit(c, &edit)) return;
  for_selected(c.chart, [&edit, point](VtSeries *series) {
    // Each series starts from a copy of its own pen, so series with different pens keep their
    // differences in the parts not edited.
    VtPen pen = point ? series->GetPointPenDefault() : series->GetEdgePen();
    part_edit_apply(edit, &pen);
    if (point) {
      series->SetPointPenDefault(pen);
    } else {
      series->SetEdgePen(pen);
    }
  });
}

void set_label_contents(VtChart *chart, int code) {
  // Code 0 gives 4, code 2 gives 2, and every other code gives 1.
  const int flags = code == 0 ? 4 : (code == 2 ? 2 : 1);
  for_selected(chart, [flags](VtSeries *series) {
    int mark = 0, old = 0;
    // Read to carry `mark` over unchanged, since the setter takes both values; the old flags are
    // replaced.
    series->GetPointLabelContents(-1, &mark, &old);
    series->SetPointLabelContents(-1, mark, flags);
  });
}

// `which` is the item byte itself, 17 to 19, and picks one of three otherwise equal setters.
void set_guide_lines(VtChart *chart, int which, int flag) {
  for_selected(chart, [which, flag](VtSeries *series) {
    if (which == 17) series->SetGuideLines1(flag);
    if (which == 18) series->SetGuideLines2(flag);
    if (which == 19) series->SetGuideLines3(flag);
  });
}

// Kind 1..4 is bit 2, 4, 8, 16; any other kind bit 1.
void set_statistic_line(VtChart *chart, int kind, int on) {
  // Kind 3 gives 1 << 3 = 8, while kinds 0 and 5 both give 1.
  const int bit = kind >= 1 && kind <= 4 ? 1 << kind : 1;
  for_selected(chart, [bit, on](VtSeries *series) {
    const int lines = series->GetStatisticLines();
    series->SetStatisticLines(on != 0 ? lines | bit : lines & ~bit);
  });
}

void set_statistic_style(ChartClause &c) {
  const int kind = clause_byte(c);
  int16_t style = 0;
  // The kind has already been read, as it comes first in the clause; a style that does not decode
  // changes no series.
  if (arg_as_int16(&c.cursor, &style) == 0) return;
  // Style 0 is stored as 9; other values pass through as they are.
  const int kept = style == 0 ? 9 : style;
  for_selected(c.chart, [kind, kept](VtSeries *series) { series->SetStatisticStyle(kind, kept); });
}

void set_statistic_pen(ChartClause &c, bool color) {
  VtColor colour;
  int32_t width = 0;
  // Only the argument that `color` names is decoded, and a result of 0 means failure for either
  // kind. The other variable keeps its initial value and is not used below.
  if (color ? chart_glue_arg_color(&c.cursor, &colour) == 0
            : arg_as_integer(&c.cursor, &width) == 0) {
    return;
  }
  for_selected(c.chart, [&](VtSeries *series) {
    if (color) {
      series->SetStatisticColor(colour);
    } else {
      series->SetStatisticWidth(static_cast<float>(width));
    }
  });
}

void item_insert(ChartClause &c, int) { insert_series(c.chart); }
void item_remove(ChartClause &c, int) { remove_selected(c.chart); }
void item_visibility(ChartClause &c, int) { set_visibility(c.chart, clause_byte(c)); }
void item_style(ChartClause &c, int) { set_combination_style(c.chart, clause_byte(c)); }
void item_position(ChartClause &c, int) { set_position(c); }
void item_stacked(ChartClause &c, int) {
  const bool stacked = clause_byte(c) == 1;
  // The stack value is the series' own position, so a series at position 0 gets 0 either way.
  for_selected(c.chart, [stacked](VtSeries *s) { s->SetStacked(stacked ? s->GetPosition() : 0); });
}
void item_second_axis(ChartClause &c, int) {
  // Only 1 selects the second axis; any other byte moves the series back to the first value, 0.
  const int second = clause_byte(c) == 1 ? 1 : 0;
  for_selected(c.chart, [second](VtSeries *s) { s->SetSecondAxis(second); });
}
void item_data(ChartClause &c, int) { data_from_selection(c.chart); }
void item_label_location(ChartClause &c, int) { set_label_location(c.chart, clause_byte(c)); }
void item_label_contents(ChartClause &c, int) { set_label_contents(c.chart, clause_byte(c)); }
void item_option(ChartClause &c, int) {
  const int option = clause_byte(c);
  for_selected(c.chart, [option](VtSeries *s) { s->SetSeriesOption(option); });
}
void item_smoothing(ChartClause &c, int) { set_smoothing(c.chart, clause_byte(c)); }
void item_explosion(ChartClause &c, int) { set_explosion(c); }
void item_guide_lines(ChartClause &c, int item) { set_guide_lines(c.chart, item, clause_byte(c)); }
void item_point_pen(ChartClause &c, int) { edit_series_pen(c, true); }
void item_edge_pen(ChartClause &c, int) { edit_series_pen(c, false); }
void item_statistic_line(ChartClause &c, int) {
  // Kept in a variable because the kind comes before the switch byte. Two reads inside one
  // argument list could run in either order.
  const int kind = clause_byte(c);
  set_statistic_line(c.chart, kind, clause_byte(c));
}
void item_statistic_style(ChartClause &c, int) { set_statistic_style(c); }
void item_statistic_color(ChartClause &c, int) { set_statistic_pen(c, true); }
void item_statistic_width(ChartClause &c, int) { set_statistic_pen(c, false); }

// By item byte 0..25; items 2, 8, 9 and 10 do nothing.
using SeriesItem = void (*)(ChartClause &c, int item);
// The place in the table is the item byte, so the null entries must stay to keep later handlers at
// their numbers. A new handler goes into a null place or at the end.
constexpr SeriesItem kItems[] = {
    item_insert,
    item_remove,
    nullptr,
    item_visibility,
    item_style,
    item_position,
    item_stacked,
    item_second_axis,
    nullptr,
    nullptr,
    nullptr,
    item_data,
    item_label_location,
    item_label_contents,
    item_option,
    item_smoothing,
    item_explosion,
    item_guide_lines,
    item_guide_lines,
    item_guide_lines,
    item_point_pen,
    item_edge_pen,
    item_statistic_line,
    item_statistic_style,
    item_statistic_color,
    item_statistic_width,
};

}  // namespace

void chart_clause_series(ChartClause &c) {
  const int item = clause_byte(c);
  // The bounds are tested before the table is read. For an unknown or empty item the rest of the
  // clause stays unread and the chart is unchanged.
  if (item >= 0 && item < static_cast<int>(std::size(kItems)) && kItems[item] != nullptr) {
    kItems[item](c, item);
  }
}
