// Link stubs while the repaint bookkeeping is built; each goes as its real body lands.
#include "charts/chart_glue.h"
#include "sheet/document.h"
#include "sheetwin/repaint.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/window_refresh.h"
#include "sheetwin/window_upkeep.h"

// Accepts repaint requests for areas, windows and charts without recording or drawing anything.
// Merging answers 0 and leaves all three areas alone, and inserting links nothing to the list
// head, so the update calls have nothing queued here to work through. The functions share no state
// and do not call each other, so their order does not matter.
int repaint_area_merge(RepaintArea *listed, RepaintArea *area, RepaintArea *spill) {
  (void)listed;
  (void)area;
  (void)spill;
  return 0;
}
void repaint_area_insert(RepaintArea *head, const RepaintArea *area) {
  (void)head;
  (void)area;
}
void sheetwin_update(WindowRecord *window, int force) {
  (void)window;
  (void)force;
}
void force_update_sheet_windows() {}
void sheetwin_update_if_pending(WindowRecord *window) { (void)window; }
void sheetwin_relayout_and_redraw(WindowRecord *window) { (void)window; }
void doc_relayout_windows(WorksheetDocument *document) { (void)document; }
void sheetwin_invalidate_titles(WorksheetDocument *document) { (void)document; }
void invalidate_chart_objects(DrawObject *list, const int16_t *filter, const int16_t *replacement,
                              WorksheetDocument *document) {
  (void)list;
  (void)filter;
  (void)replacement;
  (void)document;
}
// Returns 0 without calling `test`, so `context` is not handed on and no side effect of the
// callback takes place.
int chart_any_reference(const void *chart, ChartRefTest test, const void *context) {
  (void)chart;
  (void)test;
  (void)context;
  return 0;
}
void chart_clear_selection(void *chart) { (void)chart; }
void chart_selection_display(DrawObject *charts, int on) {
  (void)charts;
  (void)on;
}
void sheet_invalidate_range(WorksheetDocument *, int, int, int, int, int, uint16_t, uint16_t) {}
void update_sheet_windows(int) {}
void sheetwin_invalidate_area(WindowRecord *) {}
void sheetwin_invalidate_window(WindowRecord *) {}
void sheetwin_invalidate_areas(WorksheetDocument *, int) {}
