#include "charts/chart_repaint.h"

#include <cstdint>

#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"
#include "sheet/sheets.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_events.h"
#include "vt/lib/data_grid.h"

namespace {

// The lines and the cells: what a cell change repaints.
constexpr uint16_t kLinesAndCells = PAINT_ALL;

bool holds(const DrawObject *list, const DrawObject *object) {
  for (const DrawObject *o = list; o != nullptr; o = o->next) {
    if (o == object) return true;
    if (o->type == OBJECT_GROUP && holds(static_cast<const DrawObject *>(o->data), object))
      return true;
  }
  return false;
}

// The object of the list that is `object` or the group holding it, or
// null.
const DrawObject *outermost(const DrawObject *list, const DrawObject *object) {
  for (const DrawObject *o = list; o != nullptr; o = o->next) {
    if (o == object ||
        (o->type == OBJECT_GROUP && holds(static_cast<const DrawObject *>(o->data), object)))
      return o;
  }
  return nullptr;
}

// The object as the sheet at `position` holds it: its record keeps its
// objects (the document mirrors the current sheet's), or null.
const DrawObject *held_by_sheet(const WorksheetDocument *document, int position,
                                const DrawObject *object) {
  const SheetRecord &record = document->sheets[position];
  const DrawObject *found = outermost(record.objects, object);
  if (found == nullptr && record.sheet_id == document->current_sheet)
    found = outermost(document->objects, object);
  return found;
}

int on_grid_changed(VtChart *chart, int16_t, void *, void *) {
  chart_glue_repaint_object(chart);
  return 0;
}

}  // namespace

void chart_glue_repaint_object(const VtChart *chart) {
  const DrawObject *object = chart->GetHostObject();
  const VtDataGrid *grid = chart->GetDataGrid();
  WorksheetDocument *document = grid != nullptr ? grid->GetDocument() : nullptr;
  if (object == nullptr || document == nullptr) return;
  for (int position = 0; position < document->sheet_count; position++) {
    const DrawObject *shown = held_by_sheet(document, position, object);
    if (shown == nullptr) continue;
    sheet_invalidate_range(document, document->sheets[position].sheet_id, shown->first_row,
                           shown->last_row, shown->first_column, shown->last_column, 0,
                           kLinesAndCells);
    return;
  }
}

void chart_glue_watch_grid(VtChart *chart) {
  chart->SetEventHandler(VT_EVENT_GRID_CHANGED, on_grid_changed, nullptr);
}
