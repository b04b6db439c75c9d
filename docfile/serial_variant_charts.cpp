// An object's chart (code 20): the chart library's archive from version
// 4 on, the older engine's ChartRecord before, made from the chart for
// the write and turned into a chart when read; a further view of a chart
// read from an old file refers to it by number and is dropped.
#include <cstdint>

#include "charts/chart_record.h"
#include "docfile/serial_variant.h"
#include "foundation/memory.h"
#include "sheet/chart_hooks.h"
#include "sheet/draw_object.h"

namespace {

// Writes a record's parts from `record` (made for this write: it may be
// changed).
int write_chart_parts(RecCall *call, ChartRecord *record) {
  const int version = call->version;
  if (record->head.chart_type == CHART_TYPE_5 || record->head.chart_type == CHART_TYPE_6) {
    chart_series_count(record) = static_cast<int16_t>(record->axes[2].major_divisions + 1);
    record->block2.words[1] = record->series_source;
  }
  int16_t count = chart_series_count(record);
  if (count < 0 || count > record->series_capacity) return 0;
  if (version <= 2) chart_record_to_old_layout(record, 1);
  int marked = version >= 3 && record->head.refs[6].kind == DATAREF_NONE;
  if (marked) record->head.refs[6].kind = CHART_SERIES_MARKER;
  if (!rvar_nested_write(call, &record->head, chart_head_binding(), 1) ||
      !rvar_nested_write(call, &record->block1, chart_block1_binding(), 1) ||
      !rvar_nested_write(call, record->axes, chart_axis_binding(version), 4) ||
      !rvar_nested_write(call, &record->block2, chart_block2_binding(), 1) ||
      !rvar_nested_write(call, record->block3, chart_block3_binding(), 1) ||
      !rvar_nested_write(call, &record->block4, chart_block4_binding(version), 1)) {
    return 0;
  }
  for (int i = 0; i < count; i++) {
    ChartSeries &series = record->series[i];
    if (!rvar_nested_write(call, &series, chart_series_binding(marked), 1) ||
        !rvar_nested_write(call, &series.point, chart_point_binding(), 1)) {
      return 0;
    }
  }
  return 1;
}

int read_chart_parts(RecCall *call, ChartRecord *record) {
  const int version = call->version;
  if (!rvar_nested_read(call, &record->head, chart_head_binding(), 1) ||
      !rvar_nested_read(call, &record->block1, chart_block1_binding(), 1) ||
      !rvar_nested_read(call, record->axes, chart_axis_binding(version), 4) ||
      !rvar_nested_read(call, &record->block2, chart_block2_binding(), 1) ||
      !rvar_nested_read(call, record->block3, chart_block3_binding(), 1) ||
      !rvar_nested_read(call, &record->block4, chart_block4_binding(version), 1)) {
    return 0;
  }
  int marked = record->head.refs[6].kind == CHART_SERIES_MARKER;
  if (marked) record->head.refs[6].kind = DATAREF_NONE;
  int16_t count = chart_series_count(record);
  // A series and its point block take at least 60 bytes.
  if (count < 0 || !rec_input_has(call, uint64_t(count) * 60)) return 0;
  if (!rvar_alloc_array(reinterpret_cast<void **>(&record->series), count, sizeof(ChartSeries))) {
    return 0;
  }
  record->series_capacity = count;
  for (int i = 0; i < count; i++) {
    ChartSeries &series = record->series[i];
    if (!rvar_nested_read(call, &series, chart_series_binding(marked), 1) ||
        !rvar_nested_read(call, &series.point, chart_point_binding(), 1)) {
      return 0;
    }
  }
  record->head.options &= 0x03;
  return 1;
}

}  // namespace

int rvar_chart_write(RecCall *call, uint8_t *field) {
  auto *chart = *reinterpret_cast<VtChart **>(field);
  if (chart == nullptr) return 0;
  if (call->version >= 4) return chart_hooks.save(&call->out, chart);
  ChartRecord *record = nullptr;
  int16_t number = 0;
  if (!chart_hooks.to_record(chart, static_cast<const DrawObject *>(call->object), &record,
                             &number))
    return 0;
  rec_put_i16(call, number);
  const int ok = write_chart_parts(call, record);
  chart_record_free(&record);
  return ok;
}

int rvar_chart_read(RecCall *call, uint8_t *field) {
  auto **slot = reinterpret_cast<VtChart **>(field);
  *slot = nullptr;
  auto *object = static_cast<DrawObject *>(call->object);
  if (call->version >= 4) return chart_hooks.load(&rec_io.in_pos, slot, object);
  int16_t number = 0;
  if (!rec_get_i16(call, &number) || number == INT16_MIN) return 0;
  if (number > 0) {
    // A further view of a chart an earlier object holds: the caller drops
    // it.
    if (object != nullptr) object->type = OBJECT_DISCARD;
    return 1;
  }
  auto *record = static_cast<ChartRecord *>(mem_alloc_zero(sizeof(ChartRecord)));
  if (record == nullptr) return 0;
  record->use_count = 1;
  record->number = static_cast<int16_t>(-number);
  const int ok = read_chart_parts(call, record) && chart_hooks.from_record(record, slot, object);
  chart_record_free(&record);
  return ok;
}
