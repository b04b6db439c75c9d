// The chart glue as the worksheet model, the worksheet window and the
// drawing objects see it: the cells a chart links to, the element
// selected inside it, the chart statement's element action and the page
// bands.
#include "charts/chart_glue.h"

#include <cstring>

#include "charts/chart_links.h"
#include "charts/chart_object.h"
#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"
#include "sheetwin/axis.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_item.h"

namespace {

// Twips that indexes first..last of a size list take.
int32_t span_twips(const SizeRun *list, int count, int first, int last, int is_row) {
  if (first < 0 || last < first || last > SHEET_LAST_ROW) return 0;
  int32_t before = 0;
  int32_t start_of_last = 0;
  axis_sum_sizes(nullptr, list, count, first, &before, is_row);
  const int32_t size = axis_sum_sizes(nullptr, list, count, last, &start_of_last, is_row);
  return start_of_last + size - before;
}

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

int chart_any_reference(const void *chart, ChartRefTest test, const void *context) {
  if (chart == nullptr) return 0;
  ReferenceTest t{test, context, false};
  chart_for_each_link(static_cast<VtChart *>(const_cast<void *>(chart)), test_reference, &t);
  return t.held ? 1 : 0;
}

int chart_glue_relink_ranges(WorksheetDocument *document, void *chart) {
  if (document == nullptr || chart == nullptr) return 0;
  auto *library_chart = static_cast<VtChart *>(chart);
  chart_glue_copy_linked_cells(document, library_chart);
  chart_glue_set_document(library_chart, document);
  return 1;
}

int text_band_measure(const uint8_t *band, int32_t *height, int32_t *width, int) {
  PageBand b;
  static_assert(sizeof b == 72, "a text band is a 72-byte block");
  std::memcpy(&b, band, sizeof b);
  *height = 0;
  *width = 0;
  const WorksheetDocument *document = current_document;
  if (document == nullptr || b.source[0] == BOUNDS_UNSET || b.kind == 5) return 0;
  // The source words begin with the rows and columns of its cells.
  *height =
      span_twips(document->row_heights, document->row_height_count, b.source[0], b.source[1], 1);
  *width = span_twips(document->column_widths, document->column_width_count, b.source[2],
                      b.source[3], 0);
  return 1;
}

void text_band_draw(const uint8_t *, int) {}
