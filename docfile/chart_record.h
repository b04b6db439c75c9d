// The old chart record: a chart as documents of versions 1 to 3 store it
// (texts, styles, axes, data references and series). A record lives for
// one read or one write of a document: the reader turns each into a
// library chart, the writer makes one of each chart. It owns the literals
// of its data references, its series table and its light array, nothing
// else. The fields documents do not keep (layout state) are left out.
#ifndef VORLA_DOCFILE_CHART_RECORD_H
#define VORLA_DOCFILE_CHART_RECORD_H

#include <cstdint>

#include "docfile/chart_axis_record.h"
#include "docfile/chart_dataref.h"
#include "docfile/chart_legend_record.h"
#include "docfile/host_forms.h"
#include "docfile/light_list.h"
#include "docfile/serializer.h"
#include "docfile/title_record.h"
#include "docfile/view_record.h"

// The kind the series-names reference of a version-3 record carries when
// every series holds its own name reference. Stored in documents: do not
// renumber.
constexpr int16_t CHART_SERIES_MARKER = 666;

struct SeriesEntry {
  HostBrush fill;     // bars, areas and slices
  HostMarker marker;  // its width is the marker style
  HostPen line_pen;
  HostPen border_pen;  // outlines of filled shapes
  DataRef values;
  DataRef values2;  // the X values of XY charts, for instance
  DataRef values3;
  DataRef name;        // used when the record's series names are unset
  int16_t combo_type;  // combination charts: 0 bar, 1 line, 2 area, 3 step
  int16_t bar_slot;    // from 1
  int16_t stacked;
  int16_t smoothed;    // 1: a spline of 10 steps a segment
  int16_t explode;     // pie slices: percent from the centre, sign ignored
  uint8_t shown;       // 0 left out, 1 not in the legend, 2 drawn and listed
  uint8_t value_axis;  // 1 axis id 3, 2 axis id 4
  uint8_t label_mode;  // low nibble what, high nibble where (0: no labels)
};

struct ChartRecord {
  // Head
  TitleRecord title;
  TitleRecord footnote;
  HostBackdrop chart_backdrop;
  HostBackdrop plot_backdrop;
  HostBackdrop point_backdrop;  // of the data point labels
  HostBrush wall_brush;
  HostPen wall_pen;
  DataRef source_range;  // labels included
  DataRef data_range;    // the value cells
  DataRef column_labels;
  DataRef row_labels;
  DataRef category_labels;
  DataRef size_range;    // a size per point, with size_mode 2
  DataRef series_names;  // unset: each series carries its name
  int16_t layout_locked;
  int32_t margin;      // twips between the chart's edge and the plot
  int16_t error;       // message of the last layout error, 0 none
  int16_t chart_type;  // old chart type 0 to 30
  int16_t kept_head_1;
  int16_t point_count;
  int16_t values_per_series;  // 1 to 3
  int16_t series_count;       // at most series_capacity
  int16_t label_margin_divisor;
  int16_t kept_head_2;
  uint8_t stacking;     // 0 the type's default, 1 stacked, else not
  uint8_t arrangement;  // 0 own references, 1 automatic, 2 by row, 3 by column
  LegendRecord legend;
  ChartAxis axes[4];  // axis ids 1 to 4
  // Pie group
  int16_t pie_start_angle;  // degrees
  int16_t pie_diameter;     // twips, as last laid out
  int16_t pie_titles;       // 1: the category labels with each pie
  uint8_t slice_order;      // 0 as given, 1 ascending, else descending
  uint8_t size_mode;        // 0 weigh 1, 1 the positive sum, 2 size_range
  // Bar group
  int16_t base_type;
  int16_t bar_slots;
  int16_t bar_width;  // percent
  int16_t horizontal;
  int16_t kept_bar_1;
  int16_t stacked;
  int16_t kept_bar_2;
  // 3D group
  LightList lighting;
  ViewRecord view;
  HostBrush floor_brush;
  HostBrush surface_base_brush;
  HostBrush kept_brush;
  HostPen floor_pen;
  HostPen surface_pen;
  int16_t x_axis_hidden;  // 0 shown, -1 hidden
  int16_t kept_3d;
  int16_t surface_flags;
  int16_t contour_flags;
  int16_t box_width;  // percent of the value unit
  int16_t box_depth;
  int16_t smoothing_steps;
  int16_t round_bars;  // non-zero: 20-sided bars
  // Series
  SeriesEntry *series;  // owned, series_capacity entries
  int16_t series_capacity;
  int16_t chart_id;
  int16_t use_count;
};

// A new record with its defaults, an unset source range and no lights,
// as the reader and writer of documents make them; null without memory.
ChartRecord *chart_record_new();
// Gives a new zero-filled record its defaults and a deep copy of `source`
// (null: unset) as its source range; a copy that fails leaves it unset.
// Colour displays get coloured grid pens and one light. The record.
ChartRecord *chart_record_set_defaults(ChartRecord *record, const DataRef *source);
// Frees the record with everything it owns; the pointer becomes null.
void chart_record_free(ChartRecord **record);
// Drops the record's lights (count 0, no array).
void chart_record_drop_lights(ChartRecord *record);
// Clears the entry's four references (values, values2, values3, name),
// freeing their literals.
void chart_series_free_refs(SeriesEntry *entry);

// The record's groups for a document of `version`, in file order: head,
// legend, axes, pie, bar and 3D groups. The series entries follow, each
// with its main part (three references, or four when `marked`) and its
// tail.
const RecBinding *chart_head_binding();
const RecBinding *chart_legend_binding();
const RecBinding *chart_pie_binding();
const RecBinding *chart_bar_binding();
const RecBinding *chart_3d_binding(int version);
const RecBinding *chart_series_binding(int marked);
const RecBinding *chart_series_tail_binding();
extern const RecBinding *const chart_all_bindings[];

#endif
