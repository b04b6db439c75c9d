// Label detection in an old chart record's source range, from the
// classes of the corner cell, the cell below it and the cell right of it.
#include "charts/chart_source_labels.h"

#include "docfile/chart_record.h"
#include "sheet/cell_store.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheetwin/sheet_window.h"

namespace {

// The arrangement of a record whose labels follow from its cells.
constexpr uint8_t kAutomaticArrangement = 1;
// Format families that show a number as a label (dates and times).
constexpr int kFirstLabelFamily = 5, kLastLabelFamily = 13;

// The reference becomes the rectangle of cells, its literal freed.
void set_cells(DataRef *ref, int first_row, int last_row, int first_col, int last_col) {
  chart_dataref_clear(ref);
  *ref = DataRef{static_cast<int16_t>(first_row),
                 static_cast<int16_t>(last_row),
                 static_cast<int16_t>(first_col),
                 static_cast<int16_t>(last_col),
                 DATAREF_CELLS,
                 nullptr};
}

const WorksheetDocument *chart_document() {
  if (current_document != nullptr) return current_document;
  return current_sheet_window != nullptr ? sheetwin_document(current_sheet_window) : nullptr;
}

}  // namespace

int chart_cell_class(const WorksheetDocument *document, int row, int column) {
  if (document == nullptr) return CHART_CELL_OTHER;
  cell_lookup(document, -2, row, column);
  const CellImage &cell = cell_lookup_state.image;
  if ((cell.state & CELL_ERASED) != 0) return CHART_CELL_OTHER;
  switch (cell_kind(cell.state)) {
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT:
      return CHART_CELL_LABEL;
    case CELL_NUMBER: {
      const int family = (cell.format & CELL_FORMAT_FAMILY) >> 4;
      return family >= kFirstLabelFamily && family <= kLastLabelFamily ? CHART_CELL_LABEL
                                                                       : CHART_CELL_NUMBER;
    }
    default:
      return CHART_CELL_OTHER;
  }
}

void chart_split_source_range(ChartRecord *record) {
  if (record == nullptr || record->arrangement != kAutomaticArrangement) return;
  const bool literal_title = record->title.lines.kind == DATAREF_LITERAL;
  chart_dataref_clear(&record->row_labels);
  chart_dataref_clear(&record->column_labels);
  if (!literal_title) chart_dataref_clear(&record->title.lines);
  const DataRef &source = record->source_range;
  if (source.kind != DATAREF_CELLS || source.first_row < 0 || source.first_col < 0) return;
  int r1 = source.first_row, r2 = source.last_row, c1 = source.first_col, c2 = source.last_col;
  const WorksheetDocument *document = chart_document();
  const int corner = r1 < r2 || c1 < c2 ? chart_cell_class(document, r1, c1) : CHART_CELL_OTHER;
  const int below = r1 < r2 ? chart_cell_class(document, r1 + 1, c1) : CHART_CELL_OTHER;
  const int right = c1 < c2 ? chart_cell_class(document, r1, c1 + 1) : CHART_CELL_OTHER;
  if (corner == CHART_CELL_NUMBER) {
    // A number in the corner: no labels.
  } else if (r1 == r2 || below == CHART_CELL_LABEL) {
    if (r1 < r2 && right == CHART_CELL_LABEL) {
      if (corner == CHART_CELL_LABEL && !literal_title)
        set_cells(&record->title.lines, r1, r1, c1, c1);
      set_cells(&record->row_labels, r1, r1, c1 + 1, c2);
      set_cells(&record->column_labels, r1 + 1, r2, c1, c1);
      r1++;
      c1++;
    } else if (c1 < c2) {
      set_cells(&record->column_labels, r1, r2, c1, c1);
      c1++;
    }
  } else if (corner == CHART_CELL_LABEL) {
    set_cells(&record->row_labels, r1, r1, c1, c2);
    r1++;
  }
  set_cells(&record->data_range, r1, r2, c1, c2);
}
