// The chart attribute command: one clause (group byte, item byte and the
// item's operands, as compiled statements encode them) applied to every
// chart selected in the active worksheet window. Every byte of a clause
// that indexes a table is checked first: a clause out of range changes
// nothing, as a script read from a file may hold any bytes.
#ifndef VORLA_CHARTS_CHART_COMMAND_H
#define VORLA_CHARTS_CHART_COMMAND_H

#include <cstdint>

class VtChart;

// The clause at `block` on every selected chart, each chart once however
// often it is selected in a row; marks the current document changed. -1.
int exec_chart_command(const uint8_t *block);
// The clause on one chart. -1.
int chart_attribute_command(VtChart *chart, const uint8_t *block);
// The Clear command's branch: the selected series leave their charts.
void chart_clear_selected_item();

// Helpers the clauses share with the chart menus.
// The chart type and the generic series style (-1 none) of the selected
// series, or of all when none is selected.
void chart_glue_set_type(VtChart *chart, int type, int style);
// The series orientation of a chart type for an orientation code.
int chart_glue_orientation_from_code(int type, int code);

#endif
