#include "charts/chart_record.h"

#include <cstddef>
#include <cstdint>

#include "foundation/memory.h"

namespace {

#define BINDING(key, slots, Type) \
  RecBinding { key, slots, sizeof(slots) / sizeof(slots[0]), sizeof(Type) }

constexpr RecSlot head_slots[] = {REC_ARRAY(ChartHead, frames),
                                  REC_ARRAY(ChartHead, styles),
                                  REC_FIELD(ChartHead, raw),
                                  REC_FIELD(ChartHead, value),
                                  REC_ARRAY(ChartHead, refs),
                                  REC_FIELD(ChartHead, word),
                                  REC_FIELD(ChartHead, value32),
                                  REC_ARRAY(ChartHead, words),
                                  RecSlot{offsetof(ChartHead, chart_type), 1, 2}};
constexpr RecSlot block1_slots[] = {REC_FIELD(ChartBlock1, style), REC_ARRAY(ChartBlock1, words),
                                    REC_ARRAY(ChartBlock1, values), REC_FIELD(ChartBlock1, word),
                                    REC_ARRAY(ChartBlock1, bytes)};
constexpr RecSlot block2_slots[] = {REC_ARRAY(ChartBlock2, words), REC_ARRAY(ChartBlock2, bytes)};
constexpr RecSlot block3_slots[] = {RecSlot{0, sizeof(int16_t), 7}};
#define BLOCK4_COMMON                                                                       \
  REC_FIELD(ChartBlock4, list), REC_ARRAY(ChartBlock4, words), REC_ARRAY(ChartBlock4, raw), \
      REC_ARRAY(ChartBlock4, values)
constexpr RecSlot block4_old_slots[] = {BLOCK4_COMMON, RecSlot{offsetof(ChartBlock4, tail), 2, 7}};
constexpr RecSlot block4_slots[] = {BLOCK4_COMMON, REC_ARRAY(ChartBlock4, tail)};
#undef BLOCK4_COMMON
#define SERIES_COMMON \
  REC_FIELD(ChartSeries, raw), REC_FIELD(ChartSeries, pair), REC_ARRAY(ChartSeries, values)
constexpr RecSlot series_slots[] = {SERIES_COMMON,
                                    RecSlot{offsetof(ChartSeries, refs), sizeof(ChartDataRef), 3}};
constexpr RecSlot series_marked_slots[] = {SERIES_COMMON, REC_ARRAY(ChartSeries, refs)};
#undef SERIES_COMMON
constexpr RecSlot point_slots[] = {REC_ARRAY(ChartPointBlock, words),
                                   REC_ARRAY(ChartPointBlock, bytes)};

constexpr RecBinding head_binding = BINDING("chart-head", head_slots, ChartHead);
constexpr RecBinding block1_binding = BINDING("chart-block-1", block1_slots, ChartBlock1);
constexpr RecBinding block2_binding = BINDING("chart-block-2", block2_slots, ChartBlock2);
constexpr RecBinding block3_binding{"chart-block-3", block3_slots, 1, sizeof(int16_t[7])};
constexpr RecBinding block4_old_binding =
    BINDING("chart-block-4-old", block4_old_slots, ChartBlock4);
constexpr RecBinding block4_binding = BINDING("chart-block-4", block4_slots, ChartBlock4);
constexpr RecBinding series_binding = BINDING("chart-series", series_slots, ChartSeries);
constexpr RecBinding series_marked_binding =
    BINDING("chart-series-marked", series_marked_slots, ChartSeries);
constexpr RecBinding point_binding = BINDING("chart-point", point_slots, ChartPointBlock);

void free_refs(ChartDataRef *refs, int count) {
  for (int i = 0; i < count; i++) chart_dataref_clear(&refs[i]);
}

}  // namespace

const RecBinding *chart_head_binding() { return &head_binding; }
const RecBinding *chart_block1_binding() { return &block1_binding; }
const RecBinding *chart_block2_binding() { return &block2_binding; }
const RecBinding *chart_block3_binding() { return &block3_binding; }
const RecBinding *chart_block4_binding(int version) {
  return version <= 2 ? &block4_old_binding : &block4_binding;
}
const RecBinding *chart_series_binding(int marked) {
  return marked ? &series_marked_binding : &series_binding;
}
const RecBinding *chart_point_binding() { return &point_binding; }

const RecBinding *const chart_all_bindings[] = {
    &head_binding,   &block1_binding,        &chart_axis_old_binding, &chart_axis_current_binding,
    &block2_binding, &block3_binding,        &block4_old_binding,     &block4_binding,
    &series_binding, &series_marked_binding, &point_binding,          nullptr};

void chart_record_free(ChartRecord **record) {
  ChartRecord *r = *record;
  if (r == nullptr) return;
  *record = nullptr;
  if (--r->use_count > 0) return;
  ChartHead &head = r->head;
  for (RecFramedStyle &frame : head.frames) chart_dataref_clear(&frame.ref);
  free_refs(head.refs, 7);
  for (ChartAxis &axis : r->axes) chart_dataref_clear(&axis.title.ref);
  for (int i = 0; r->series != nullptr && i < r->series_capacity; i++) {
    free_refs(r->series[i].refs, 4);
  }
  mem_free_and_null(&r->series);
  mem_free_and_null(&r->block4.list.entries);
  mem_free_and_null(&r);
}

int chart_record_to_old_layout(ChartRecord *, int) { return 1; }
