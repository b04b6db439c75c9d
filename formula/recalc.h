// Recalculation as the worksheet model calls it: marking cells whose
// formulas must be evaluated again, the document's recalculation ranges,
// recalculating a range at once, and running the pending recalculation.
#ifndef VORLA_FORMULA_RECALC_H
#define VORLA_FORMULA_RECALC_H

#include <cstdint>

struct CellImage;
struct CellSlot;
struct RangeRef;
struct WorksheetDocument;

// Application switches of recalculation.
struct RecalcSwitches {
  int16_t pending;    // non-zero while some document waits for recalculation
  int16_t suspended;  // non-zero: no recalculation is started
  int16_t automatic;  // the two automatic-recalculation settings
  int16_t automatic_background;
};

extern RecalcSwitches recalc_switches;

// Marking

// Sets the slot's recalculation-pending mark and, unless the document's
// recalculation phase is 1, schedules the document's recalculation.
void recalc_mark_dirty(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column);
// The same on an image before it is packed.
void recalc_mark_dirty_image(WorksheetDocument *document, CellImage *image, int sheet, int row,
                             int column);
// Whether a change of a cell with these link flags and dependency link
// must go through recalculation: it has dependents whose references are
// not registered (or of class 2), lies in a recalculation range, or
// carries the recalculation link mark.
bool cell_change_needs_recalc(const WorksheetDocument *document, uint16_t link_flags,
                              int32_t dep_link, int sheet, int row, int column);
// 1 when the cell lies in a rectangle of the document's recalculation range
// list keyed by that sheet, else 0.
int doc_range_list_contains(const WorksheetDocument *document, int sheet, int row, int column);

// Running

// Recalculates every cell of the range, tells add-ins and repaints it.
void recalc_range(const RangeRef *range);
// Runs the recalculation of the documents that need it; with `force` a
// pending recalculation runs at once.
void recalculate(int force);

#endif
