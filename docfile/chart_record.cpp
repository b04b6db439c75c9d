// A new old chart record's defaults and the freeing of a record. The
// default styles are those every new record copies.
#include "docfile/chart_record.h"

#include <initializer_list>

#include "foundation/memory.h"
#include "sheet/chart_hooks.h"

namespace {

constexpr uint8_t kBlack[3] = {0, 0, 0};
constexpr uint8_t kWhite[3] = {255, 255, 255};
constexpr uint8_t kBlue[3] = {0, 0, 255};
constexpr uint8_t kYellow[3] = {255, 255, 0};
constexpr uint8_t kSolidLine = 1;
constexpr uint8_t kPatternBackground = 20;  // solid in the background colour
constexpr uint8_t kFrameStyle1 = 4;         // style bits: frame style 1, no shadow

// The arrays are spelled out by element because an array parameter is only a pointer and cannot
// initialize an array member.
HostBrush brush(const uint8_t foreground[3], const uint8_t background[3], uint8_t pattern,
                uint8_t flags) {
  return HostBrush{{foreground[0], foreground[1], foreground[2]},
                   pattern,
                   {background[0], background[1], background[2]},
                   flags};
}

// The line style is solid for every pen made here; callers choose only colours, visibility and
// width.
HostPen pen(const uint8_t colour[3], const uint8_t colour2[3], uint8_t visible, int32_t width) {
  return HostPen{{colour[0], colour[1], colour[2]},
                 visible,
                 {colour2[0], colour2[1], colour2[2]},
                 kSolidLine,
                 width};
}

// Black, visible, white second colour, solid, 5 twips.
HostPen default_pen() { return pen(kBlack, kWhite, 1, 5); }

// Solid white with a black frame of style 1, a black shadow 20 twips off.
HostBackdrop default_backdrop() {
  return HostBackdrop{brush(kBlack, kWhite, kPatternBackground, kFrameStyle1),
                      brush(kBlack, kWhite, 1, 255), default_pen(), 20, 20};
}

// Sets only the fields whose default is not left to the zero fill; minimum, maximum and the label
// height, for instance, are not touched. The label source 2 means values, display 2 shows the axis
// with its title, and tick style 3 puts the ticks outside.
void default_axis(ChartAxis *axis, bool colour) {
  axis->label_position = 0;
  axis->label_source = 2;
  axis->scale_type = 0;
  axis->fixed_scale = 0;
  axis->display = 2;
  axis->tick_style = 3;
  axis->label_option = 1;
  axis->tick_length = 180;
  axis->log_base = 10.0;
  axis->major_divisions = 10;
  axis->minor_divisions = 5;
  axis->line_pen = default_pen();
  axis->major_grid_pen = pen(colour ? kBlue : kBlack, kWhite, 1, 5);
  // Made invisible and with width 0, so the minor grid has its colour ready but is not drawn at
  // first.
  axis->minor_grid_pen = pen(colour ? kYellow : kBlack, kWhite, 0, 0);
  axis->title.margin_divisor = 2;
}

// Fills the first axis and copies it to the other three, then applies what differs. The
// differences must come after the copies, or they would spread to the other axes.
void default_axes(ChartRecord *record, bool colour) {
  ChartAxis *axes = record->axes;
  axes[0].title.backdrop = default_backdrop();
  default_axis(&axes[0], colour);
  axes[3] = axes[0];
  axes[2] = axes[3];
  axes[1] = axes[2];
  // Index 2 is axis id 3, whose title runs vertically; index 3 is axis id 4, which loses its major
  // grid pattern.
  axes[2].title.rotation = 1;
  axes[3].major_grid_pen.pattern = 0;
  // Struct copies also copy the title's reference. Each is set to unset without freeing anything,
  // which is right only for a new record that owns no literals yet.
  for (ChartAxis &axis : record->axes) axis.title.lines = DataRef{};
}

void default_texts(ChartRecord *record) {
  const HostBackdrop backdrop = default_backdrop();
  record->legend.backdrop = backdrop;
  record->title.backdrop = backdrop;
  record->point_backdrop = backdrop;
  record->plot_backdrop = backdrop;
  record->chart_backdrop = backdrop;
  record->point_backdrop.frame.pattern = 0;
  record->title.rotation = 0;
  record->title.margin_divisor = 2;
  record->title.placement = 4;
  // Copies the whole title, its text reference included. The caller has already unset that
  // reference, so no literal ends up with two owners.
  record->footnote = record->title;
  record->footnote.placement = 1;
  record->legend.position = 1;
}

void default_3d(ChartRecord *record, bool colour) {
  record->box_width = 175;
  record->box_depth = 175;
  record->view = ViewRecord{30, 30, 50, 50, 300};
  record->surface_flags = 15;
  record->contour_flags = 0x3201;
  record->smoothing_steps = 0;
  record->round_bars = 0;
  record->surface_pen = default_pen();
  record->floor_brush = brush(kWhite, kBlack, 1, 0);
  record->surface_base_brush = brush(kWhite, kBlack, 1, 0);
  record->kept_brush = brush(kBlack, kWhite, 1, 0x40);
  record->floor_pen = colour ? pen(kWhite, kBlack, 1, 5) : default_pen();
  LightList &lighting = record->lighting;
  // The list without lights is stored first and stays in force on displays without colour and when
  // the allocation fails, so the count never promises a light that is not there.
  lighting = LightList{1.0, 0, 0, nullptr};
  if (!colour) return;
  lighting.lights = static_cast<LightEntry *>(mem_alloc_zero(sizeof(LightEntry)));
  if (lighting.lights == nullptr) return;
  // The initializer reads the new array's pointer before the assignment replaces the list, so the
  // block is kept.
  lighting = LightList{0.15, 128, 1, lighting.lights};
  lighting.lights[0] = LightEntry{0, 0, 1, 1.0};
}

}  // namespace

// Meant for a new record only: references, light list and the rest are overwritten, not freed. The
// references are unset before the text defaults run, because those copy the title into the
// footnote.
ChartRecord *chart_record_set_defaults(ChartRecord *record, const DataRef *source) {
  for (DataRef *ref : {&record->source_range, &record->data_range, &record->column_labels,
                       &record->row_labels, &record->category_labels, &record->size_range,
                       &record->series_names, &record->title.lines, &record->footnote.lines})
    *ref = DataRef{};
  // The result is not checked, since a failed copy leaves the source range unset and the record
  // still usable. The source must not be this record's own range, which was just unset.
  chart_dataref_copy(source, &record->source_range);
  const bool colour = chart_hooks.colour_display() != 0;
  record->stacking = 0;
  record->series_capacity = 0;
  record->use_count = 0;
  record->margin = 240;
  record->layout_locked = 0;
  record->arrangement = 1;
  record->label_margin_divisor = 0;
  default_texts(record);
  record->wall_brush = brush(kBlack, kWhite, 0, 0);
  record->wall_pen = default_pen();
  default_axes(record, colour);
  record->bar_width = 60;
  record->horizontal = 0;
  record->kept_bar_1 = 1;
  record->pie_start_angle = 0;
  record->pie_titles = 1;
  record->slice_order = 0;
  record->size_mode = 1;
  default_3d(record, colour);
  return record;
}

// On a colour display the defaults allocate one light, which is released again here. The other
// lighting values stay, so the first one is 0.15 there and 1.0 elsewhere.
ChartRecord *chart_record_new() {
  auto *record = static_cast<ChartRecord *>(mem_alloc_zero(sizeof(ChartRecord)));
  if (record == nullptr) return nullptr;
  chart_record_set_defaults(record, nullptr);
  chart_record_drop_lights(record);
  return record;
}

// Array and count go together, so nothing counts on lights already freed. A record without lights
// may be passed too.
void chart_record_drop_lights(ChartRecord *record) {
  mem_free_and_null(&record->lighting.lights);
  record->lighting.light_count = 0;
}

void chart_series_free_refs(SeriesEntry *entry) {
  for (DataRef *ref : {&entry->values, &entry->values2, &entry->values3, &entry->name})
    chart_dataref_clear(ref);
}

// Frees from the inside out: literals first, then the series table and the lights, and the record
// block last, since each step reads pointers held in the next. A null record is accepted, but the
// address of the pointer must be valid.
void chart_record_free(ChartRecord **record) {
  ChartRecord *r = *record;
  if (r == nullptr) return;
  for (DataRef *ref :
       {&r->source_range, &r->data_range, &r->column_labels, &r->row_labels, &r->category_labels,
        &r->size_range, &r->series_names, &r->title.lines, &r->footnote.lines})
    chart_dataref_clear(ref);
  for (ChartAxis &axis : r->axes) chart_dataref_clear(&axis.title.lines);
  // Runs to the capacity, not to the series count, because entries beyond the count may still own
  // literals. The null test covers a record whose capacity is set without a table.
  for (int i = 0; r->series != nullptr && i < r->series_capacity; i++)
    chart_series_free_refs(&r->series[i]);
  mem_free_and_null(&r->series);
  chart_record_drop_lights(r);
  mem_free_and_null(record);
}
