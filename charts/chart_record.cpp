#include "charts/chart_record.h"

#include "docfile/chart_save_hooks.h"

namespace {

constexpr uint8_t kByRows = 0x10;

}  // namespace

int chart_series_arrangement(ChartRecord *record) {
  switch (record->chart_type) {
    case 10:
    case 11:  // pies: one pie a row, unless there is only one row
      record->values_per_series = 1;
      return chart_dataref_row_count(&record->data_range) != 1 ? 1 : 0;
    case 12:
    case 13:
    case 15:  // high-low and XYZ: three values a point
      record->values_per_series = 3;
      return 0;
    case 14:
    case 16:
    case 17:  // XY and polar: two values a point
      record->values_per_series = 2;
      return 0;
    default:
      record->values_per_series = 1;
      return 1;
  }
}

void chart_prepare_old_save(ChartRecord *record) {
  if (chart_series_arrangement(record)) record->arrangement |= kByRows;
}

void chart_record_install_save_hooks() {
  chart_save_hooks.prepare_old_save = chart_prepare_old_save;
}
