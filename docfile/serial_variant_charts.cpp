// An object's chart (code 20): the chart library's archive from version
// 4 on, the older engine's ChartRecord before, stored once per chart with
// further views referring to it by number.
#include <cstdint>
#include <cstring>

#include "charts/chart_record.h"
#include "docfile/serial_variant.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/row_table.h"

namespace {

// Writes a record's parts from `record` (a copy the caller may change).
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

// The record a positive number names: an earlier chart of the current
// sheet, with one more use; null when there is none.
ChartRecord *find_earlier_chart(int number) {
  WorksheetDocument *document = current_document;
  if (document == nullptr) return nullptr;
  SheetRecord *sheet = sheet_record_of(document, document->current_sheet);
  ChartRecord *record = chart_record_find(sheet != nullptr ? sheet->objects : nullptr, number);
  if (record == nullptr) record = chart_record_find(document->objects, number);
  if (record != nullptr) record->use_count++;
  return record;
}

}  // namespace

int rvar_chart_write(RecCall *call, uint8_t *field) {
  auto *chart = *reinterpret_cast<ChartRecord **>(field);
  if (chart == nullptr) return 0;
  if (call->version >= 4) {
    if (!chart_glue_save(&call->out, chart)) return 0;
    return 1;
  }
  ChartRecord *record = nullptr;
  int16_t number = 0;
  if (!chart_glue_to_record(chart, static_cast<DrawObject *>(call->object), &record, &number)) {
    return 0;
  }
  rec_put_i16(call, number);
  int ok = 1;
  if (number < 0) {
    // The old layout's values go into a copy: the chart keeps its own.
    auto *copy = static_cast<ChartRecord *>(mem_alloc_raw(sizeof(ChartRecord)));
    ok = copy != nullptr;
    if (ok) {
      std::memcpy(static_cast<void *>(copy), record, sizeof(ChartRecord));
      ok = write_chart_parts(call, copy);
      mem_free_and_null(&copy);
    }
  }
  chart_record_free(&record);
  return ok;
}

int rvar_chart_read(RecCall *call, uint8_t *field) {
  auto **slot = reinterpret_cast<ChartRecord **>(field);
  *slot = nullptr;
  if (call->version >= 4) return chart_glue_load(&rec_io.in_pos, slot);
  int16_t number = 0;
  if (!rec_get_i16(call, &number) || number == INT16_MIN) return 0;
  ChartRecord *record = nullptr;
  if (number < 0) {
    record = static_cast<ChartRecord *>(mem_alloc_zero(sizeof(ChartRecord)));
    if (record == nullptr) return 0;
    record->use_count = 1;
    record->number = static_cast<int16_t>(-number);
    if (!read_chart_parts(call, record)) {
      chart_record_free(&record);
      return 0;
    }
  } else {
    record = find_earlier_chart(number);
  }
  if (record != nullptr) {
    chart_glue_from_record(record, slot);
    chart_record_free(&record);
  }
  // A further view of a chart an earlier object holds: the caller drops it.
  if (number > 0 && call->object != nullptr) {
    static_cast<DrawObject *>(call->object)->type = OBJECT_DISCARD;
  }
  return 1;
}
