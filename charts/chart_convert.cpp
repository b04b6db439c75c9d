// A sheet chart and its stored forms: the chart library's archive, and
// the old chart record of its type and source range.
#include "charts/chart_convert.h"

#include <cstdint>
#include <iterator>

#include "charts/chart_object.h"
#include "charts/chart_record.h"
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "vt/base/archive.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/plot/method_set.h"

namespace {

// The old chart type of each library chart type.
constexpr uint8_t kOldTypes[kVtChartTypeCount] = {5,  0,  6,  1,  7,  2,  8,  3,  9,
                                                  4,  22, 21, 30, 11, 10, 29, 16, 17,
                                                  27, 25, 12, 23, 24, 20, 19, 28, 15};
// The library chart type of each old chart type.
constexpr int kLibraryTypes[] = {1,  3,  5,  7,  9,  0,  2,  4,  6,  8,  14, 13, 20, 0,  16, 26, 16,
                                 17, 23, 24, 23, 11, 10, 21, 22, 19, 19, 18, 25, 15, 18, 12, 20};

}  // namespace

int chart_glue_to_record(VtChart *chart, const DrawObject *object, ChartRecord **record,
                         int16_t *number) {
  *record = nullptr;
  ChartRecord *made = chart_record_new();
  if (made == nullptr) return 0;
  made->use_count = 1;
  const int type = chart->GetChartType();
  made->chart_type = type >= 0 && type < kVtChartTypeCount ? kOldTypes[type] : 0;
  GridRangeRecord source{};
  if (VtDataGrid *grid = chart->GetDataGrid()) grid->GetSourceRangeRecord(&source);
  made->source_range = DataRef{source.firstRow, source.lastRow, source.firstCol,
                               source.lastCol,  DATAREF_CELLS,  nullptr};
  const uint32_t id = object != nullptr ? static_cast<uint32_t>(object->id) : 0;
  made->chart_id = static_cast<int16_t>(1 + id % INT16_MAX);
  *number = static_cast<int16_t>(-made->chart_id);
  *record = made;
  return 1;
}

int chart_glue_from_record(const ChartRecord *record, VtChart **slot, DrawObject *object) {
  *slot = nullptr;
  VtChart *chart = vt_new<VtChart>();
  if (chart == nullptr) return 0;
  VtDataGrid *grid = vt_new<VtDataGrid>();
  if (grid == nullptr) {
    vt_delete(chart);
    return 0;
  }
  WorksheetDocument *document = current_document;
  const DataRef &bounds = record->source_range;
  const GridRangeRecord source{bounds.first_row, bounds.last_row, bounds.first_col, bounds.last_col,
                               static_cast<int16_t>(document != nullptr ? current_sheet : -1)};
  grid->SetSourceRange(source, document);
  // The chart holds the only reference; a grid it did not take goes.
  chart->AttachDataGrid(grid);
  grid->Release();
  const int16_t old_type = record->chart_type;
  if (old_type >= 0 && old_type < static_cast<int>(std::size(kLibraryTypes)))
    chart->SetChartType(kLibraryTypes[old_type]);
  chart_glue_set_host(chart, object);
  *slot = chart;
  return 1;
}

int chart_glue_save(uint8_t **position, VtChart *chart) {
  VtStream stream(*position);
  VtArchive archive(&stream, true);
  archive.WriteObject(chart);
  *position = stream.GetCursor();
  return archive.IsGood() ? 1 : 0;
}

int chart_glue_load(uint8_t **cursor, VtChart **slot, DrawObject *object) {
  *slot = nullptr;
  VtStream stream(*cursor);
  VtObject *root;
  int status;
  {
    VtArchive archive(&stream, false);
    root = archive.ReadObject(nullptr, &VtObject::classInfo);
    status = archive.GetStatus();
  }
  *cursor = stream.GetCursor();
  const bool chart = root != nullptr && root->IsKindOf(&VtChart::classInfo);
  if (status != VT_OK || !chart) {
    if (root != nullptr) root->Release();
    if (status == VT_UNKNOWN_CLASS || status == VT_OK) report_error(ERR_NOT_AVAILABLE);
    return 0;
  }
  *slot = static_cast<VtChart *>(root);
  chart_glue_set_host(*slot, object);
  return 1;
}
