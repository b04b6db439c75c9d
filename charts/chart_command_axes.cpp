// Group 4 of the chart attribute command: the selected axes.
#include <algorithm>

#include "charts/chart_command_impl.h"
#include "charts/chart_text_dialog.h"
#include "docfile/chart_dataref.h"
#include "script/args.h"
#include "sheet/document.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/lib/data_grid.h"

namespace {

// Axis scale code to scale type: linear, percent, logarithmic.
constexpr int kScaleOfCode[] = {0, 2, 1};
// This tick code announces a length operand; other codes are themselves the tick style.
constexpr int kTickLengthCode = 4;
constexpr int kMinLogBase = 2;
constexpr int kMaxLogBase = 100;

using Axes = ClauseTargets<VtAxis>;

// Holds at most kMaxClauseTargets axes; selected axes beyond that are not edited. With none
// selected the count is 0 and the loops below do nothing.
Axes selected_axes(VtChart *chart) {
  Axes axes{};
  axes.count = clause_selected_axes(chart, axes.at, kMaxClauseTargets);
  return axes;
}

void set_fixed_scale(ChartClause &c, const Axes &axes) {
  double minimum = 0, maximum = 0;
  int16_t major = 0, minor = 0;
  // All four operands are read, in this order, before an axis is touched, so a clause that breaks
  // off halfway leaves no axis with a new minimum and an old maximum.
  if (arg_as_real(&c.cursor, &minimum) == 0 || arg_as_real(&c.cursor, &maximum) == 0 ||
      arg_as_int16(&c.cursor, &major) == 0 || arg_as_int16(&c.cursor, &minor) == 0) {
    return;
  }
  for (int i = 0; i < axes.count; i++) {
    VtAxis *axis = axes.at[i];
    axis->SetFixedScale(-1);
    axis->SetFixedMinimum(minimum);
    axis->SetFixedMaximum(maximum);
    axis->SetMajorDivisions(major);
    axis->SetMinorDivisions(minor);
  }
}

void set_axis_scale(ChartClause &c, const Axes &axes) {
  const int code = clause_byte(c);
  int16_t base = 0;
  if (code == 5) return set_fixed_scale(c, axes);
  // The base is read once, ahead of the loop: a read inside it would take a fresh operand for each
  // axis.
  if (code == 3 && arg_as_int16(&c.cursor, &base) == 0) return;
  for (int i = 0; i < axes.count; i++) {
    VtAxis *axis = axes.at[i];
    // Codes 1 and 2 cross over in the table: code 1 sets type 2 and code 2 sets type 1.
    if (code <= 2) axis->SetScaleType(clause_table(kScaleOfCode, code));
    // A base of 1 becomes 2 and a base of 500 becomes 100; a logarithm to base 1 is undefined.
    if (code == 3) axis->SetLogBase(std::clamp<int>(base, kMinLogBase, kMaxLogBase));
    // Code 4 takes back the fixed flag that code 5 sets, then invalidates the scale the axis has
    // been using.
    if (code == 4) {
      axis->SetFixedScale(0);
      axis->InvalidateScale();
    }
  }
}

// Code 0 hides the axis and leaves its label setting alone, 1 shows it without labels and with
// tick style 0, 2 shows it with labels. Going from 1 to 2 does not bring back the earlier tick
// style.
void set_axis_display(const Axes &axes, int code) {
  if (code > 2) return;
  for (int i = 0; i < axes.count; i++) {
    VtAxis *axis = axes.at[i];
    if (code == 0) {
      axis->SetHidden(-1);
    } else {
      axis->SetLabelsOff(code == 1 ? -1 : 0);
      axis->SetHidden(0);
    }
    axis->SetDisplayMode(code == 2 ? 0 : -1);
    if (code == 1) axis->SetTickStyle(0);
  }
}

void set_ticks(ChartClause &c, const Axes &axes) {
  const int style = clause_byte(c);
  int16_t length = 0;
  if (style == kTickLengthCode && arg_as_int16(&c.cursor, &length) == 0) return;
  for (int i = 0; i < axes.count; i++) {
    if (style == kTickLengthCode) {
      // Lengths are held between 0 and the axis maximum, so -3 becomes 0.
      axes.at[i]->SetTickLength(std::clamp<float>(length, 0, VtAxis::kMaxTickLength));
    } else {
      axes.at[i]->SetTickStyle(style);
    }
  }
}

void edit_grid_pens(ChartClause &c, const Axes &axes, bool major) {
  PartEdit edit;
  if (!clause_read_pen_edit(c, &edit)) return;
  for (int i = 0; i < axes.count; i++) {
    // The edit changes one field of a copy of this axis's own pen, so axes with different grid
    // pens keep their other fields when edited together.
    VtPen pen = major ? axes.at[i]->GetMajorGridPen() : axes.at[i]->GetMinorGridPen();
    part_edit_apply(edit, &pen);
    if (major) {
      axes.at[i]->SetMajorGridPen(pen);
    } else {
      axes.at[i]->SetMinorGridPen(pen);
    }
  }
}

// The title from a literal, or the grid's cells for the axis (linked).
void set_axis_title(VtChart *chart, const LiteralText *literal, VtAxis *axis) {
  // If no string can be made, the axis keeps its present title and link.
  VtRef<VtString> text;
  text.Adopt(vt_new<VtString>());
  if (!text) return;
  VtDataGrid *grid = chart->GetDataGrid();
  // Zero means `text` holds a usable title. A missing grid or a failed lookup makes it nonzero,
  // and the title text is then set to null below.
  int status = 0;
  if (literal != nullptr && literal->text != nullptr) {
    text->AppendCounted(literal->text);
    // A literal title no longer follows the cells, so the link to the grid is dropped.
    axis->SetTitleLink(nullptr);
  } else {
    status = grid != nullptr ? grid->GetAxisTitleText(axis->GetId(), text.Get()) : -1;
    if (status == 0) {
      axis->GetTitle().SetText(nullptr);
      axis->SetTitleLink(grid);
    }
  }
  axis->SetDisplayMode(0);
  axis->GetTitle().SetText(status == 0 ? text.Get() : nullptr);
  axis->NotifyAxis(1);
}

void link_axis_titles(VtChart *chart, const GridRangeRecord &range, const Axes &axes) {
  VtDataGrid *grid = chart->GetDataGrid();
  if (grid == nullptr) return;
  for (int i = 0; i < axes.count; i++) {
    // The range must be stored under the axis id first, because the next call, given no literal,
    // reads the title back from the grid by that id.
    grid->SetAxisTitleRange(axes.at[i]->GetId(), range);
    set_axis_title(chart, nullptr, axes.at[i]);
  }
}

// Cells link the titles to their range, a literal becomes the text, and another kind of reference
// passes null, which takes the title from what the grid already holds. An unreadable argument
// changes nothing.
void title_from_reference(ChartClause &c, const Axes &axes) {
  DataRef ref{};
  GridRangeRecord range{};
  const int source = clause_read_title_source(c, &ref, &range);
  if (source > 0) {
    link_axis_titles(c.chart, range, axes);
  } else if (source == 0) {
    for (int i = 0; i < axes.count; i++) {
      set_axis_title(c.chart, ref.kind == DATAREF_LITERAL ? ref.literal : nullptr, axes.at[i]);
    }
  }
  // Cleared on each path, and last, since the loop above still uses the literal it holds.
  chart_dataref_clear(&ref);
}

void set_label_interval(ChartClause &c, const Axes &axes) {
  int16_t interval = 0;
  if (arg_as_int16(&c.cursor, &interval) == 0) return;
  for (int i = 0; i < axes.count; i++) {
    // An interval also switches the axis to a fixed scale, without setting a minimum or maximum.
    axes.at[i]->SetFixedScale(-1);
    axes.at[i]->SetLabelInterval(interval);
  }
}

}  // namespace

void chart_clause_axes(ChartClause &c) {
  const Axes axes = selected_axes(c.chart);
  // Items 6 and 7 change this first axis alone; the others work on the whole selection.
  VtAxis *first = axes.count > 0 ? axes.at[0] : nullptr;
  GridRangeRecord range{};
  switch (clause_byte(c)) {
    case 0:
      set_axis_scale(c, axes);
      break;
    case 1:
      set_axis_display(axes, clause_byte(c));
      break;
    case 2:
      set_ticks(c, axes);
      break;
    case 3:
      edit_grid_pens(c, axes, false);
      break;
    case 4:
      edit_grid_pens(c, axes, true);
      break;
    case 5:
      if (clause_selected_cells(&range)) link_axis_titles(c.chart, range, axes);
      break;
    case 6: {
      // The operand is read before the null test, so the cursor moves on even when no axis is
      // selected. Byte 5 gives mode 1, other values mode 0.
      const int mode = clause_byte(c) == 5 ? 1 : 0;
      if (first != nullptr) first->SetDisplayMode(mode);
      break;
    }
    case 7: {
      const int turned = clause_byte(c) != 0 ? 2 : 0;
      if (first == nullptr) break;
      first->GetTitle().SetOrientation(turned);
      first->NotifyAxis(2);
      break;
    }
    // These items take their operand byte and change nothing.
    case 8:
    case 11:
      clause_byte(c);
      break;
    case 12:
      // The command runs this clause for the selected charts in turn; comparing with the first
      // keeps the dialog from opening for the others.
      if (c.chart == clause_first_chart()) chart_text_dialog_ask(c.chart, CHART_TEXT_AXIS_TITLE);
      break;
    case 9:
      title_from_reference(c, axes);
      break;
    case 10:
      set_label_interval(c, axes);
      break;
    default:
      break;
  }
}
