// An object's chart (code 20): the chart library's archive from version
// 4 on, an old chart record before, made from the chart for the write and
// turned into a chart when read; a further view of a chart read from an
// old file refers to it by number and is dropped.
#include <algorithm>
#include <cstdint>

#include "docfile/chart_record.h"
#include "docfile/chart_save_hooks.h"
#include "docfile/serial_variant.h"
#include "foundation/memory.h"
#include "sheet/chart_hooks.h"
#include "sheet/draw_object.h"

namespace {

// A series and its tail take at least 60 bytes.
constexpr uint64_t kSeriesBytesAtLeast = 60;

int write_groups(RecCall *call, ChartRecord *record) {
  const int version = call->version;
  return rvar_nested_write(call, record, chart_head_binding(), 1) &&
         rvar_nested_write(call, record, chart_legend_binding(), 1) &&
         rvar_nested_write(call, record->axes, chart_axis_binding(version), 4) &&
         rvar_nested_write(call, record, chart_pie_binding(), 1) &&
         rvar_nested_write(call, record, chart_bar_binding(), 1) &&
         rvar_nested_write(call, record, chart_3d_binding(version), 1);
}

int read_groups(RecCall *call, ChartRecord *record) {
  const int version = call->version;
  return rvar_nested_read(call, record, chart_head_binding(), 1) &&
         rvar_nested_read(call, record, chart_legend_binding(), 1) &&
         rvar_nested_read(call, record->axes, chart_axis_binding(version), 4) &&
         rvar_nested_read(call, record, chart_pie_binding(), 1) &&
         rvar_nested_read(call, record, chart_bar_binding(), 1) &&
         rvar_nested_read(call, record, chart_3d_binding(version), 1);
}

}  // namespace

int chart_record_write(RecCall *call, ChartRecord *record) {
  // Entries go out for the series the table holds; the head says as many.
  const int16_t count_kept = record->series_count;
  const int16_t capacity = record->series == nullptr ? 0 : record->series_capacity;
  const int16_t count = std::clamp<int16_t>(count_kept, 0, std::max<int16_t>(capacity, 0));
  record->series_count = count;
  if (call->version <= 2 && chart_save_hooks.prepare_old_save != nullptr)
    chart_save_hooks.prepare_old_save(record);
  // Version 3 marks a record whose series carry their own names.
  const int marked = call->version >= 3 && !chart_dataref_is_set(&record->series_names);
  if (marked) record->series_names.kind = CHART_SERIES_MARKER;
  int ok = write_groups(call, record);
  record->arrangement &= 0x03;
  int16_t &names = record->series_names.kind;
  if (names == DATAREF_AUTOMATIC || names == CHART_SERIES_MARKER) names = DATAREF_NONE;
  for (int i = 0; ok && i < count; i++) {
    SeriesEntry &series = record->series[i];
    ok = rvar_nested_write(call, &series, chart_series_binding(marked), 1) &&
         rvar_nested_write(call, &series, chart_series_tail_binding(), 1);
  }
  record->series_count = count_kept;
  return ok;
}

int chart_record_read(RecCall *call, ChartRecord *record) {
  if (!read_groups(call, record)) return 0;
  const int marked = record->series_names.kind == CHART_SERIES_MARKER;
  if (marked) record->series_names.kind = DATAREF_NONE;
  record->arrangement &= 0x03;
  // A count the bytes left cannot hold is refused before any table is made.
  const int16_t count = record->series_count;
  if (count < 0 || !rec_input_has(call, uint64_t(count) * kSeriesBytesAtLeast)) return 0;
  if (count == 0) return 1;
  if (!rvar_alloc_array(reinterpret_cast<void **>(&record->series), count, sizeof(SeriesEntry))) {
    return 0;
  }
  record->series_capacity = count;
  for (int i = 0; i < count; i++) {
    SeriesEntry &series = record->series[i];
    if (!rvar_nested_read(call, &series, chart_series_binding(marked), 1) ||
        !rvar_nested_read(call, &series, chart_series_tail_binding(), 1)) {
      return 0;
    }
  }
  return 1;
}

int rvar_chart_write(RecCall *call, uint8_t *field) {
  auto *chart = *reinterpret_cast<VtChart **>(field);
  if (chart == nullptr) return 0;
  if (call->version >= 4) return chart_hooks.save(&call->out, chart);
  ChartRecord *record = chart_record_new();
  if (record == nullptr) return 0;
  int ok = chart_hooks.to_record(chart, record);
  if (ok) {
    // Negative: the body follows, and the record is that chart number.
    const int16_t number = record->chart_id;
    if (number < 0) record->chart_id = static_cast<int16_t>(-number);
    rec_put_i16(call, number);
    ok = number >= 0 || chart_record_write(call, record);
  }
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
  if (number >= 0) {
    // A further view of a chart an earlier object holds (0: of none): the
    // caller drops it.
    if (object != nullptr) object->type = OBJECT_DISCARD;
    return 1;
  }
  ChartRecord *record = chart_record_new();
  if (record == nullptr) return 0;
  record->chart_id = static_cast<int16_t>(-number);
  int ok = chart_record_read(call, record);
  if (ok) {
    const int result = chart_hooks.from_record(record, slot, object);
    // A record the charts refuse loses its object; the rest reads on.
    if (result == CHART_RECORD_REJECTED && object != nullptr) object->type = OBJECT_DROPPED;
    ok = result != CHART_RECORD_NO_MEMORY;
  }
  chart_record_free(&record);
  return ok;
}
