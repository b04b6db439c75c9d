// What a chart hears and what it tells its embedder. The chart's parts
// notify it with the word (flags << 8) | event id: the flags say what must
// be laid out or repainted again, the id which chart event to fire. Events
// go to a table of handlers the embedder fills, one entry per event id.
#ifndef VORLA_VT_CHART_CHART_EVENTS_H
#define VORLA_VT_CHART_CHART_EVENTS_H

#include <cstdint>

class VtChart;

// Change flags, the second byte of a notification word.
enum VtChartChange : int {
  VT_CHANGE_PLOT_LOOK = 0x01,       // repaint the plot
  VT_CHANGE_PLOT_CONTENT = 0x02,    // arrange the plot's content anew
  VT_CHANGE_LEGEND_LOOK = 0x04,     // repaint the legend
  VT_CHANGE_LEGEND_CONTENT = 0x08,  // arrange the legend's content anew
  VT_CHANGE_SERIES = 0x10,          // the series structure changed
  VT_CHANGE_ALL = 0x20,             // place every section anew
};

// Common change details: plot and legend rearranged, a full relayout, and
// a full relayout after a chart type change.
constexpr int16_t VT_UPDATE_REARRANGE = 10;
constexpr int16_t VT_UPDATE_ALL = 32;
constexpr int16_t VT_UPDATE_TYPE_CHANGED = 42;

// Event ids.
enum VtChartEventId : int {
  VT_EVENT_OTHER = 0,  // another subject, or the events resumed
  VT_EVENT_SELECT_CHART = 1,
  VT_EVENT_NULL = 25,
  VT_EVENT_CHART_CHANGED = 26,
  VT_EVENT_TITLE_CHANGED = 27,
  VT_EVENT_FOOTNOTE_CHANGED = 28,
  VT_EVENT_LEGEND_CHANGED = 29,
  VT_EVENT_PLOT_CHANGED = 30,
  VT_EVENT_GRID_CHANGED = 38,
  VT_EVENT_DRAW_FAILED = 39,
};
constexpr int kVtChartEventCount = 41;

// The sender number of the chart's own notifications.
constexpr int VT_CHART_SOURCE = 26;

typedef int (*VtChartEventHandler)(VtChart *chart, int16_t id, void *data, void *userData);

struct VtChartEventEntry {
  VtChartEventHandler handler = nullptr;
  void *userData = nullptr;
};

// The data of the grid-change event: the first five start at -1, the
// sixth is 10; the grid's codes 2 to 4 fill some of them.
struct VtGridChange {
  int16_t values[6] = {-1, -1, -1, -1, -1, 10};
};

// The flags with what each implies: a full relayout or a series change
// rearranges plot and legend, a rearranged section is repainted.
int vt_chart_change_flags(int flags);

#endif
