// The old chart record's groups bound to the "chart-…" templates. Every
// group binds the record itself, so its slots name the record's fields.
#include <cstddef>
#include <cstdint>

#include "docfile/chart_record.h"

namespace {

#define F(member) REC_FIELD(ChartRecord, member)
#define S(member) REC_FIELD(SeriesEntry, member)
// The slot count comes from the array's size, so a slot added to a table is counted by itself; the
// argument must be the array and not a pointer to it. The size is that of the whole struct, even
// when a group covers a few of its fields.
#define BINDING(key, slots, Type) \
  RecBinding { key, slots, sizeof(slots) / sizeof(slots[0]), sizeof(Type) }

// The slots run in the order of the struct's head fields, from title to arrangement, and include
// the kept fields and the last layout error.
constexpr RecSlot head_slots[] = {F(title),
                                  F(footnote),
                                  F(chart_backdrop),
                                  F(plot_backdrop),
                                  F(point_backdrop),
                                  F(wall_brush),
                                  F(wall_pen),
                                  F(source_range),
                                  F(data_range),
                                  F(column_labels),
                                  F(row_labels),
                                  F(category_labels),
                                  F(size_range),
                                  F(series_names),
                                  F(layout_locked),
                                  F(margin),
                                  F(error),
                                  F(chart_type),
                                  F(kept_head_1),
                                  F(point_count),
                                  F(values_per_series),
                                  F(series_count),
                                  F(label_margin_divisor),
                                  F(kept_head_2),
                                  F(stacking),
                                  F(arrangement)};
// The legend is nested in the record, so each slot names its field through the legend member,
// giving an offset from the start of ChartRecord and not of LegendRecord.
constexpr RecSlot legend_slots[] = {
    F(legend.backdrop),   F(legend.entries),     F(legend.columns),    F(legend.rows),
    F(legend.marker_box), F(legend.entry_width), F(legend.text_width), F(legend.column_step),
    F(legend.row_step),   F(legend.compressed),  F(legend.content),    F(legend.position)};
constexpr RecSlot pie_slots[] = {F(pie_start_angle), F(pie_diameter), F(pie_titles), F(slice_order),
                                 F(size_mode)};
// The stacked slot is the bar group's own field, apart from the stacking byte in the head and from
// the stacked field of each series.
constexpr RecSlot bar_slots[] = {F(base_type),  F(bar_slots), F(bar_width), F(horizontal),
                                 F(kept_bar_1), F(stacked),   F(kept_bar_2)};
// The view is bound by hand as five 16-bit values from its offset, ten bytes in all, matching the
// five numbers its defaults give. This relies on ViewRecord staying a plain run of int16_t; a
// field added there needs this count changed as well.
#define THREE_D_COMMON                                                                      \
  F(lighting), RecSlot{offsetof(ChartRecord, view), sizeof(int16_t), 5}, F(floor_brush),    \
      F(surface_base_brush), F(kept_brush), F(floor_pen), F(surface_pen), F(x_axis_hidden), \
      F(kept_3d), F(surface_flags), F(contour_flags), F(box_width), F(box_depth),           \
      F(smoothing_steps)
// Without a slot for round_bars, a record made by chart_record_new and read from an old document
// keeps the 0 its defaults set.
constexpr RecSlot three_d_old_slots[] = {THREE_D_COMMON};
constexpr RecSlot three_d_slots[] = {THREE_D_COMMON, F(round_bars)};
#undef THREE_D_COMMON
#define SERIES_COMMON \
  S(fill), S(marker), S(line_pen), S(border_pen), S(values), S(values2), S(values3)
constexpr RecSlot series_slots[] = {SERIES_COMMON};
// The marked form adds the series' own name as a fourth reference, last, so the first seven slots
// are the same in both forms.
constexpr RecSlot series_marked_slots[] = {SERIES_COMMON, S(name)};
#undef SERIES_COMMON
// These slots are the per-series settings that follow the main part, and they do not depend on
// whether the entry is marked.
constexpr RecSlot tail_slots[] = {S(combo_type), S(bar_slot), S(stacked),    S(smoothed),
                                  S(explode),    S(shown),    S(value_axis), S(label_mode)};

// The first argument is the template's key, so it has to match the serializer's spelling; the axes
// lie between blocks 1 and 2 in a document and are bound apart, with ChartAxis as their struct.
constexpr RecBinding head_binding = BINDING("chart-head", head_slots, ChartRecord);
constexpr RecBinding legend_binding = BINDING("chart-block-1", legend_slots, ChartRecord);
constexpr RecBinding pie_binding = BINDING("chart-block-2", pie_slots, ChartRecord);
constexpr RecBinding bar_binding = BINDING("chart-block-3", bar_slots, ChartRecord);
constexpr RecBinding three_d_old_binding =
    BINDING("chart-block-4-old", three_d_old_slots, ChartRecord);
constexpr RecBinding three_d_binding = BINDING("chart-block-4", three_d_slots, ChartRecord);
constexpr RecBinding series_binding = BINDING("chart-series", series_slots, SeriesEntry);
constexpr RecBinding series_marked_binding =
    BINDING("chart-series-marked", series_marked_slots, SeriesEntry);
constexpr RecBinding tail_binding = BINDING("chart-point", tail_slots, SeriesEntry);

#undef F
#undef S
#undef BINDING

}  // namespace

const RecBinding *chart_head_binding() { return &head_binding; }
const RecBinding *chart_legend_binding() { return &legend_binding; }
const RecBinding *chart_pie_binding() { return &pie_binding; }
const RecBinding *chart_bar_binding() { return &bar_binding; }
// Version 2 gets the old group and version 3 the one with round_bars. The threshold is the same as
// in chart_axis_binding, and both must agree on what a version holds.
const RecBinding *chart_3d_binding(int version) {
  return version <= 2 ? &three_d_old_binding : &three_d_binding;
}
// Any non-zero value selects the form with the name reference.
const RecBinding *chart_series_binding(int marked) {
  return marked ? &series_marked_binding : &series_binding;
}
const RecBinding *chart_series_tail_binding() { return &tail_binding; }

// Both variants of the versioned and marked groups are listed, so this is not the sequence of a
// single document. The null entry ends the list in place of a count; a new binding goes before it.
const RecBinding *const chart_all_bindings[] = {
    &head_binding,   &legend_binding,        &chart_axis_old_binding, &chart_axis_current_binding,
    &pie_binding,    &bar_binding,           &three_d_old_binding,    &three_d_binding,
    &series_binding, &series_marked_binding, &tail_binding,           nullptr};
