// The chart being drawn: the sheet-chart drawing sets it for the length
// of one chart's drawing, so that host callbacks reached from inside the
// chart library can tell which sheet chart they draw for; null at all
// other times.
#ifndef VORLA_CHARTS_CHART_DRAW_HOOK_H
#define VORLA_CHARTS_CHART_DRAW_HOOK_H

class VtChart;

void chart_draw_hook_set(VtChart *chart);
void chart_draw_hook_clear();
// The chart set, or null outside a drawing.
VtChart *chart_draw_hook_current();

#endif
