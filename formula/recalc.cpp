#include "formula/recalc.h"

#include "sheet/cell_storage.h"
#include "sheet/document.h"

// Formulas are stored and marked, not yet evaluated: the marks and the
// schedule are kept for the evaluator, and running it does nothing.

RecalcSwitches recalc_switches = {0, 0, 1, 0};

namespace {

void schedule(WorksheetDocument *document) {
  if (document == nullptr || document->recalc_phase == RECALC_CLOSING) return;
  document->recalc_pending = 1;
  recalc_switches.pending = 1;
}

}  // namespace

void recalc_mark_dirty(WorksheetDocument *document, CellSlot *slot, int, int, int) {
  if (slot != nullptr) slot->marks |= CELL_MARK_RECALC;
  schedule(document);
}

void recalc_mark_dirty_image(WorksheetDocument *document, CellImage *image, int, int, int) {
  if (image != nullptr) image->marks |= CELL_MARK_RECALC;
  schedule(document);
}

bool cell_change_needs_recalc(const WorksheetDocument *document, uint16_t link_flags,
                              int32_t dep_link, int sheet, int row, int column) {
  if (dep_link != 0 &&
      (!(link_flags & CELL_LINK_REFS_REGISTERED) || (link_flags & CELL_LINK_DEP_CLASS) == 2))
    return true;
  return doc_range_list_contains(document, sheet, row, column) || (link_flags & CELL_LINK_RECALC);
}

int doc_range_list_contains(const WorksheetDocument *document, int sheet, int row, int column) {
  if (document == nullptr || document->range_list == nullptr) return 0;
  for (int i = 0; i < document->range_list_count; i++) {
    const SheetBounds &b = document->range_list[i];
    if (document->range_list_keys != nullptr && document->range_list_keys[i] != sheet) continue;
    if (row >= b.first_row && row <= b.last_row && column >= b.first_column &&
        column <= b.last_column)
      return 1;
  }
  return 0;
}

void recalc_range(const RangeRef *) {}

void recalculate(int) {}
