// The cycle check made when a formula cell that already has dependents is
// stored: a search through the precedents of the cell for the cell itself.
#include "data/messages.h"
#include "formula/dependencies.h"
#include "formula/formula_refs.h"
#include "formula/position_steps.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

namespace {

// The formula cells reached so far, each carrying the pass mark; the ones
// after the reading cursor still have their precedents to be looked at.
struct CycleSearch {
  WorksheetDocument *document;
  // The cell being checked. It is compared before anything else in reach(), which therefore never
  // adds it to `cells` or marks it.
  CellPosition start;
  PositionSteps cells;
  bool found;
  // Set when a position could not be added; the search then stops without an answer and the check
  // returns 0.
  bool failed;
};

bool same(const CellPosition &a, int sheet, int row, int column) {
  return a.sheet == sheet && a.row == row && a.column == column;
}

// Handles one referenced position. The pass mark lets a cell enter the list only once, so
// precedents that loop among themselves without meeting the start still end the search. It is set
// after the add succeeds, so the clean-up finds each cell marked here in the list.
void reach(CycleSearch *search, int sheet, int row, int column) {
  if (same(search->start, sheet, row, column)) {
    search->found = true;
    return;
  }
  CellSlot *slot = cell_slot_find(search->document, sheet, row, column);
  if (slot == nullptr || !cell_is_formula(slot->state) || (slot->state & CELL_PASS_MARK)) return;
  if (!position_steps_add(&search->cells,
                          CellPosition{static_cast<int16_t>(sheet), static_cast<int16_t>(row),
                                       static_cast<int16_t>(column)})) {
    search->failed = true;
    return;
  }
  slot->state |= CELL_PASS_MARK;
}

// Looks at every cell the formula at `at` refers to in its own document.
void visit(CycleSearch *search, const CellPosition &at) {
  WorksheetDocument *document = search->document;
  CellSlot *slot = cell_slot_find(document, at.sheet, at.row, at.column);
  if (slot == nullptr) return;
  CellImage image{};
  cell_unpack(slot, &image);
  RefListCursor cursor = reflist_begin(formula_refs(document, image.formula));
  RangeRef ref;
  while (cursor.at != cursor.end && !search->found && !search->failed) {
    if (!reflist_next(&cursor, document, at.sheet, at.row, at.column, 0, &ref)) continue;
    if (ref.first_sheet == REFLIST_NAME_SHEET &&
        !scan_formula_refs(&ref, ref.document, ref.last_sheet, 0)) {
      continue;
    }
    if (ref.document != document) continue;
    // A range over several sheets runs by sheet position, not sheet number: positions 1 to 3 visit
    // the three sheets standing there, whatever their numbers. A negative position at either end
    // skips the range.
    int first = sheet_position(document, ref.first_sheet);
    int last = sheet_position(document, ref.last_sheet);
    for (int position = first; position >= 0 && position <= last; position++) {
      int sheet = sheet_at_position(document, position);
      for (int row = ref.first_row; row <= ref.last_row; row++) {
        for (int column = ref.first_column; column <= ref.last_column; column++) {
          // Matching is by position: with the start at row 1 and a range over rows 0 to 2 of its
          // column, row 0 is looked up, row 1 ends the search and row 2 is not read.
          reach(search, sheet, row, column);
          if (search->found || search->failed) return;
        }
      }
    }
  }
}

void report_cycle(WorksheetDocument *document, int sheet, int row, int column) {
  CurrentCellGuard saved_cell;
  current_document = document;
  LenString where[REF_TEXT_SIZE];
  cell_ref_text(where, sheet, row, column, 0, document->reference_style);
  saved_cell.restore();
  char format[PSTR_MAX_LEN + 1];
  LenString text[PSTR_MAX_LEN + 1];
  format_pstr(text, msg_copy_cstr(MSG_CIRCULAR, format), where);
  pending_error.pending_code = 0;
  report_error_text(text, MSG_CIRCULAR);
  report_flush_error();
}

}  // namespace

int deps_check_circular(WorksheetDocument *document, int sheet, int row, int column) {
  if (document->deps_state == RECALC_PHASE_REGISTER) return 0;
  const CellPosition start{static_cast<int16_t>(sheet), static_cast<int16_t>(row),
                           static_cast<int16_t>(column)};
  CycleSearch search{document, start, position_steps_make(start), false, false};
  visit(&search, start);
  // The loop reads the list while visit() appends to it. When A refers to B, B to C and C to A,
  // visiting A adds B, visiting B adds C, and visiting C meets A.
  StepCursor next = position_steps_begin(&search.cells, start);
  CellPosition at;
  while (!search.found && !search.failed && position_steps_next(&next, &at)) visit(&search, at);
  // Every cell reached loses its pass mark again, found or not.
  StepCursor reached = position_steps_begin(&search.cells, start);
  while (position_steps_next(&reached, &at)) {
    CellSlot *slot = cell_slot_find(document, at.sheet, at.row, at.column);
    // A mark left behind would make a later search skip this cell and miss a cycle running through
    // it.
    if (slot != nullptr) slot->state &= static_cast<uint8_t>(~CELL_PASS_MARK);
  }
  position_steps_free(&search.cells);
  if (search.failed) document->recalc_phase = DEPS_NO_MEMORY;
  if (!search.found) return 0;
  // The returned index is not kept, because entries of queue 2 are found by position and not
  // through the cell's dep_link.
  recalc_queue_add(document, RECALC_CLASS_CYCLE, sheet, row, column);
  report_cycle(document, sheet, row, column);
  return 1;
}
