// The chart glue as the worksheet model, the worksheet window and the
// drawing objects see it: the cells a chart links to, the element
// selected inside it, the chart statement's element action.
#include "charts/chart_glue.h"

#include "charts/chart_links.h"
#include "charts/chart_object.h"
#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_item.h"

namespace {

struct ReferenceTest {
  ChartRefTest test;
  const void *context;
  bool held;
};

bool test_reference(const GridRangeRecord &range, void *context) {
  auto &t = *static_cast<ReferenceTest *>(context);
  const int16_t reference[4] = {range.firstRow, range.lastRow, range.firstCol, range.lastCol};
  t.held = t.test(reference, t.context);
  return !t.held;
}

}  // namespace

int chart_any_reference(const VtChart *chart, ChartRefTest test, const void *context) {
  if (chart == nullptr) return 0;
  ReferenceTest t{test, context, false};
  chart_for_each_link(const_cast<VtChart *>(chart), test_reference, &t);
  return t.held ? 1 : 0;
}

int chart_glue_relink_ranges(WorksheetDocument *document, VtChart *chart) {
  if (document == nullptr || chart == nullptr) return 0;
  chart_glue_copy_linked_cells(document, chart);
  chart_glue_set_document(chart, document);
  return 1;
}
