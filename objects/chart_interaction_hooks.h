// What the drawing objects and the worksheet window ask of a chart they
// show: laid out for its place in a window, told of the window's
// activation, selected whole or its selection ended, the selection
// functions' answers, and, as the user works in it, the pointer pressed,
// dragged and released in it, its scroll commands, the move of its
// sections with its object, the text of its selection, the script of its
// item, manual layout, and the select statement's items inside it
// (charts/chart_device.h, charts/chart_host_hooks.h,
// charts/chart_interaction.h, charts/chart_select.h and charts/chart_glue.h
// say what each takes and gives). The sheet charts
// fill the table at start-up (chart_glue_install_hooks, or chart_glue_init
// in tests); until then no chart exists, so none is pressed, tracked,
// placed, selected, pressed, tracked, moved, described, scripted or
// selected into: the quiet entries do nothing, answer that nothing is
// selected inside a chart (kind 0, the value error 12) and no chart is in
// manual layout, track no chart, take no scroll code (0), describe a
// selection as "" and run no script (0).
#ifndef VORLA_OBJECTS_CHART_INTERACTION_HOOKS_H
#define VORLA_OBJECTS_CHART_INTERACTION_HOOKS_H

#include <cstdint>

class VtChart;
struct ObjectItem;
struct ValueRecord;

struct ChartInteractionHooks {
  // Lays the chart out for its rectangle in pixels of the current port,
  // {top, left, bottom, right}.
  void (*place)(VtChart *chart, int32_t top, int32_t left, int32_t bottom, int32_t right);
  // The charts of a window's items learn that it became active or
  // inactive.
  void (*window_activated)(ObjectItem *first, int active);
  // Ends the selection of parts inside the chart.
  void (*clear_selection)(VtChart *chart);
  // The chart, selected as an object, shows itself selected whole (its
  // frame's handles) unless a part inside it is.
  void (*select_whole)(VtChart *chart);
  // The selection functions on a chart object: the kind of the chart's
  // selection n (from 1, 0 none; kinds as the model's selected_item_kind),
  // the value of selection n (n in `value`: a number, an array or an
  // error), and whether the chart is in manual-layout mode.
  int (*selected_item_kind_at)(const VtChart *chart, int n);
  void (*selected_item_value)(const VtChart *chart, ValueRecord *value);
  int (*is_manual_layout)(const VtChart *chart);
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
