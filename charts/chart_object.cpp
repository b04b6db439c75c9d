/*
 * Makes, copies and frees the library charts that sheet objects carry. Object and chart point at
 * each other: the object's data holds the chart, and the chart is told its host object. Creation
 * runs in two stages, first an object with an empty chart linked into the document, then its
 * place, data grid, title and selection. A copy is a separate chart with the given object as host,
 * and freeing drops any mouse tracking before the reference goes.
 */
#include "charts/chart_object.h"

#include <cstring>

#include "charts/chart_interaction.h"
#include "charts/chart_record.h"
#include "charts/chart_repaint.h"
#include "foundation/memory.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "objects/object_templates.h"
#include "objects/object_tree.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"

namespace {

// The change flag a new chart marks its sheet with.
constexpr uint16_t kChartAddedChange = 0x100;

// The grid takes the source's top-left cell as the title cell when it
// finds a text there above and beside labels.
bool has_title_cell(const VtDataGrid &grid) {
  // True only when the title range is exactly the first cell of the source: for a source of rows 2
  // to 9 and columns 1 to 4, that is row 2, column 1 on the same sheet.
  GridRangeRecord source{}, title{};
  grid.GetSourceRangeRecord(&source);
  grid.GetTitleRangeRecord(&title);
  return title.firstRow == source.firstRow && title.lastRow == source.firstRow &&
         title.firstCol == source.firstCol && title.lastCol == source.firstCol &&
         title.sheet == source.sheet;
}

// The title follows the grid's title cell when the range has one, else
// it is empty.
void take_title(VtChart *chart, VtDataGrid *grid) {
  VtChartTitle *title = chart->GetTitle();
  if (title == nullptr) return;
  if (has_title_cell(*grid)) {
    title->SetTextLink(grid, grid->GetTitleRange());
    return;
  }
  VtString *empty = vt_new<VtString>();
  if (empty == nullptr) return;
  // The reference made here is given up once the title has been handed the string.
  title->SetText(empty);
  empty->Release();
}

}  // namespace

// The type is checked before the cast, as data is untyped and holds a chart only in a chart
// object.
VtChart *chart_glue_chart(const DrawObject *object) {
  if (object == nullptr || object->type != OBJECT_CHART) return nullptr;
  return static_cast<VtChart *>(object->data);
}

// Object, chart and grid are all allocated before anything is linked, so a failure frees what was
// made and leaves the document as it was. The grid comes back unattached, and the caller must
// attach it and release its own reference.
VtDataGrid *chart_glue_new_object(WorksheetDocument *document, DrawObject **object,
                                  VtChart **chart) {
  *object = nullptr;
  *chart = nullptr;
  auto *made = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  if (made == nullptr) return nullptr;
  VtChart *library_chart = vt_new<VtChart>();
  if (library_chart == nullptr) {
    mem_free_and_null(&made);
    return nullptr;
  }
  VtDataGrid *grid = vt_new<VtDataGrid>();
  if (grid == nullptr) {
    mem_free_and_null(&made);
    vt_delete(library_chart);
    return nullptr;
  }
  // The range is only a placeholder; chart_glue_create sets the real one.
  grid->SetSourceRange(GridRangeRecord{}, document);
  made->data = library_chart;
  chart_glue_set_host(library_chart, made);
  made->words[0] = CHART_KIND_LIBRARY;
  made->id = doc_next_object_id(document);
  made->type = OBJECT_CHART;
  DrawObject **list = doc_object_list(document);
  // The new object goes to the head of the document's list.
  made->next = *list;
  *list = made;
  doc_objects_changed(document);
  *object = made;
  *chart = library_chart;
  return grid;
}

int chart_glue_create(const GridRangeRecord &range, const int16_t anchor[4],
                      const uint8_t fractions[4]) {
  WorksheetDocument *document = sheet_current_view_document();
  if (document == nullptr) return 0;
  DrawObject *object = nullptr;
  VtChart *chart = nullptr;
  VtDataGrid *grid = chart_glue_new_object(document, &object, &chart);
  if (grid == nullptr) return 0;
  object->first_row = anchor[0];
  object->last_row = anchor[1];
  object->first_column = anchor[2];
  object->last_column = anchor[3];
  std::memcpy(object->fractions, fractions, sizeof object->fractions);
  // The real range is set before the grid is attached, so the chart receives a grid that already
  // knows its cells.
  grid->SetSourceRange(range, current_document);
  // The chart holds the only reference; a grid it did not take goes.
  chart->AttachDataGrid(grid);
  grid->Release();
  doc_rebuild_object_items(document);
  sheet_invalidate_range(document, -1, 0, 0, 0, 0, kChartAddedChange, 0);
  update_sheet_windows(-1);
  take_title(chart, grid);
  if (VtSelection *whole = chart->GetChartSelection()) whole->Select(false);
  // Selected alone, as every new object is.
  objsel_select_only(object);
  chart->InvalidateAll();
  return -1;
}

VtChart **chart_glue_free(VtChart **chart) {
  // Tracking is dropped first, while the pointer still names a live chart, so that a later drag or
  // release cannot reach a freed one.
  chart_glue_forget_tracked(*chart);
  if (*chart != nullptr) (*chart)->Release();
  *chart = nullptr;
  return chart;
}

VtChart *chart_glue_copy(DrawObject *object) {
  const VtChart *source = chart_glue_chart(object);
  if (source == nullptr) return nullptr;
  VtChart *copy = vt_new<VtChart>();
  if (copy == nullptr) return nullptr;
  // The elements are cloned only after the contents have copied; if either step fails, the
  // half-made copy is released and null returned.
  int status = copy->CopyContents(*source);
  if (status == VT_OK) status = copy->CloneElements();
  if (status != VT_OK) {
    copy->Release();
    return nullptr;
  }
  chart_glue_set_document(copy, current_document);
  // The object becomes the copy's host, but its data is not changed here, so storing the returned
  // chart is left to the caller.
  chart_glue_set_host(copy, object);
  return copy;
}

void chart_glue_set_host(VtChart *chart, DrawObject *object) {
  if (chart == nullptr) return;
  chart->SetHostObject(object);
  chart_glue_watch_grid(chart);
}

void chart_glue_set_document(VtChart *chart, WorksheetDocument *document) {
  if (VtDataGrid *grid = chart->GetDataGrid()) grid->SetDocument(document);
  // The data source may hold a grid too, so both routes are set to the same document.
  VtChartDataSource *source = chart->GetDataSource();
  if (source != nullptr && source->GetGrid() != nullptr) source->GetGrid()->SetDocument(document);
}
