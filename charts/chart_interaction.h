// A sheet chart edited in place in the worksheet window: presses, drags
// and releases go into the chart window, the movement keys reorder its
// series, sections move to a frame given in cells, a double-click runs
// the script of the item selected, and what the chart selects is told
// back to the sheet (its object's selection, handles, recorded lines).
#ifndef VORLA_CHARTS_CHART_INTERACTION_H
#define VORLA_CHARTS_CHART_INTERACTION_H

#include <cstdint>

#include "vt/base/geometry.h"

class VtChart;

// A press at pixel (v, h) of the current worksheet window on the chart:
// sets the sheet's tracking state (the tool-idle state, the object move,
// or chart tracking, which makes the chart the tracked one) and shows a
// data point's tip. `flags` are the event's tracking flags.
void chart_glue_mouse_press(VtChart *chart, int32_t v, int32_t h, int flags);
void chart_glue_mouse_drag(VtChart *chart, int32_t v, int32_t h, int flags);
// Ends chart tracking: the tip goes, the release reaches the chart.
void chart_glue_mouse_release(VtChart *chart, int32_t v, int32_t h, int flags);
// The raw kind of the chart item under `point` (window pixels), 0 for
// none: mode 1 takes the kind of the selection the chart's pick would
// make there, any other mode the item the chart reports at the point.
int chart_glue_item_kind_at_point(VtChart *chart, VtPoint2i point, int mode);
// The chart chart tracking drags, or null.
VtChart *chart_glue_tracked_chart();
// A chart that goes is tracked no longer (drags and the release then
// reach no chart).
void chart_glue_forget_tracked(const VtChart *chart);
// A movement code for the chart: 18 and 17 go to its key handling; 1 to
// 4, 9 and 10 move its selected series among more than one. -1 taken,
// 0 left to the worksheet.
int16_t chart_glue_scroll_command(VtChart *chart, int code, int argument);
// Gives the title, footnote, legend and plot selected in a chart in
// layout editing the frame {first row, last row, first column, last
// column} with `fractions`, kept inside the chart.
void chart_glue_move_sections(VtChart *chart, const int16_t cells[4], const uint8_t fractions[4]);
// The description of the chart's selection n (0 the first) for the
// recorded selection; empty for none. A static buffer.
const char *chart_glue_selection_text(VtChart *chart, int n);
// Records the view as two script lines while the recorder runs, both
// angles truncated to whole degrees.
void chart_glue_record_view(double rotation, double elevation);
// The flag that is 1 while cells are pasted onto charts; the value set.
int16_t chart_glue_set_in_paste(int16_t value);
int16_t chart_glue_in_paste();
// The message whose script a double-click runs for the item selected
// first in the chart: 810 the whole chart (or none), 811 title, 812
// footnote, 813 legend, 814 series and data point, 815 plot, 816 axis, 817
// axis title, 824 labels.
int chart_glue_item_script_message(VtChart *chart);
// Runs that script; its result.
int16_t chart_glue_run_item_script(VtChart *chart);
// Layout editing on (non-zero) or off for every chart selected in the
// active worksheet window; the document is marked changed.
void chart_glue_set_manual_layout(int value);

#endif
