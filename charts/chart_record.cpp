#include "charts/chart_record.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "charts/chart_object.h"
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

// The head's first reference: the cells the chart was made from.
constexpr int kSourceRangeRef = 0;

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
  auto *made = static_cast<ChartRecord *>(mem_alloc_zero(sizeof(ChartRecord)));
  if (made == nullptr) return 0;
  made->use_count = 1;
  const int type = chart->GetChartType();
  made->head.chart_type = type >= 0 && type < kVtChartTypeCount ? kOldTypes[type] : 0;
  GridRangeRecord source{};
  if (VtDataGrid *grid = chart->GetDataGrid()) grid->GetSourceRangeRecord(&source);
  ChartDataRef &ref = made->head.refs[kSourceRangeRef];
  ref.kind = DATAREF_CELLS;
  ref.has_range = 1;
  ref.range = SheetBounds{source.firstRow, source.lastRow, source.firstCol, source.lastCol};
  // Three-dimensional bar and line charts store a series count from their
  // third axis: the table has room for it.
  made->series = static_cast<ChartSeries *>(mem_alloc_zero(sizeof(ChartSeries)));
  if (made->series == nullptr) {
    chart_record_free(&made);
    return 0;
  }
  made->series_capacity = 1;
  const uint32_t id = object != nullptr ? static_cast<uint32_t>(object->id) : 0;
  made->number = static_cast<int16_t>(1 + id % INT16_MAX);
  *number = static_cast<int16_t>(-made->number);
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
  const SheetBounds &bounds = record->head.refs[kSourceRangeRef].range;
  const GridRangeRecord source{bounds.first_row, bounds.last_row, bounds.first_column,
                               bounds.last_column,
                               static_cast<int16_t>(document != nullptr ? current_sheet : -1)};
  grid->SetSourceRange(source, document);
  // The chart holds the only reference; a grid it did not take goes.
  chart->AttachDataGrid(grid);
  grid->Release();
  const uint8_t old_type = record->head.chart_type;
  if (old_type < std::size(kLibraryTypes)) chart->SetChartType(kLibraryTypes[old_type]);
  chart_glue_set_host(chart, object);
  *slot = chart;
  return 1;
}

int chart_record_to_old_layout(ChartRecord *, int) { return 1; }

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
