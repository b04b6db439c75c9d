// What the drawing objects and the worksheet window ask of a chart they
// show as the user works in it: the pointer pressed, dragged and released
// in it, its scroll commands, the move of its sections with its object,
// the text of its selection, the script of its item, manual layout, and
// the select statement's items inside it (charts/chart_interaction.h and
// charts/chart_select.h say what each takes and gives). The sheet charts
// fill the table at start-up (chart_glue_install_hooks, or chart_glue_init
// in tests); until then no chart exists, so none is pressed, tracked,
// moved, described, scripted or selected into: the quiet entries do
// nothing, track no chart, take no scroll code (0), describe a selection
// as "" and run no script (0).
#ifndef VORLA_OBJECTS_CHART_INTERACTION_HOOKS_H
#define VORLA_OBJECTS_CHART_INTERACTION_HOOKS_H

#include <cstdint>

class VtChart;

struct ChartInteractionHooks {
  void (*mouse_press)(VtChart *chart, int32_t v, int32_t h, int flags);
  void (*mouse_drag)(VtChart *chart, int32_t v, int32_t h, int flags);
  void (*mouse_release)(VtChart *chart, int32_t v, int32_t h, int flags);
  // The chart the pointer is being dragged in, or null.
  VtChart *(*tracked_chart)();
  // A scroll command's code taken by the chart: nonzero when it acted.
  int16_t (*scroll_command)(VtChart *chart, int code, int argument);
  // The chart's sections follow its object to the cells {first row, last
  // row, first column, last column} with their fractions.
  void (*move_sections)(VtChart *chart, const int16_t cells[4], const uint8_t fractions[4]);
  // The text of the chart's selection n.
  const char *(*selection_text)(VtChart *chart, int n);
  // Runs the script of the chart's selected item: nonzero when one ran.
  int16_t (*run_item_script)(VtChart *chart);
  void (*set_manual_layout)(int value);
  // The select statement's items inside the chart, added with `extend`.
  void (*select_items)(const uint8_t *stream, VtChart *chart, int extend);
};

extern ChartInteractionHooks chart_interaction_hooks;

// The quiet entries, as before start-up.
extern const ChartInteractionHooks chart_interaction_quiet_hooks;

#endif
