// Recalculation as add-in libraries reach it through the callback vector.
#include "extern/addin_recalc.h"

#include "extern/addin_reference.h"
#include "formula/dep_index.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/row_table.h"

namespace {

// Lets add-ins read a document's recalculation words, mark one cell or every document, and ask for
// background work. Marking sets flags or schedules the cell; addin_recalc_check then turns
// outstanding work into the shared pending switch. This flag is rewritten by each check and merely
// read by addin_recalc_pending, so it does not reflect work marked since.
int16_t pending_flag;

}  // namespace

int32_t addin_recalc_table_word(const char *reference) {
  WorksheetDocument *d = addin_named_document(reference);
  const DependencyTable *table = d != nullptr ? d->deps_table : nullptr;
  return table != nullptr ? table->pass_interrupted : 0;
}

int32_t addin_recalc_requested_word(const char *reference) {
  WorksheetDocument *d = addin_named_document(reference);
  return d != nullptr ? doc_recalc_requested(d) : 0;
}

int32_t addin_auto_recalc_word(const char *reference) {
  const WorksheetDocument *d = addin_named_document(reference);
  return d != nullptr ? d->auto_recalc : 0;
}

void addin_mark_cell(const char *reference) {
  WorksheetDocument *d = addin_named_document(reference);
  int row, column;
  // The document test comes first because it also covers a null reference, which addin_cell_part
  // must not receive.
  if (d == nullptr || addin_read_cell(addin_cell_part(reference), &row, &column) == nullptr) return;
  const int sheet = d->current_sheet;
  CellSlot *slot = cell_slot_find(d, sheet, row, column);
  if (slot == nullptr || (slot->marks & CELL_MARK_RECALC)) return;
  if (d->auto_recalc != 0) {
    recalc_mark_dirty(d, slot, sheet, row, column);
  } else {
    slot->marks |= CELL_MARK_RECALC;
    // Added to the flags already there, whereas addin_mark_all overwrites them.
    doc_change_flags(d) |= RECALC_CHANGED;
    // The next sweep walks below what the change reaches only, so the
    // dependents index must hear of it even though nothing is scheduled.
    dep_index_touch_cell(d, sheet, row, column);
  }
}

void addin_recalc_check() {
  pending_flag = 0;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d->auto_recalc != 0 && recalc_switches.suspended == 0 &&
        (doc_recalc_requested(d) != 0 || doc_recalc_phase(d) != PHASE_IDLE)) {
      pending_flag = 1;
      if (doc_has_recalc_work(d)) {
        doc_needs_recalc(d) = 1;
      } else {
        // The request has no work behind it, so it is dropped; the pending flag still stays set
        // for this check, and only a later one can find the document idle.
        doc_recalc_requested(d) = 0;
      }
    }
  }
  // A recalculation under way has work left as well.
  if (recalc_state.busy != 0) pending_flag = 1;
  // The shared switch is only raised here, not lowered, even when the check finds nothing.
  if (pending_flag != 0) recalc_switches.pending = 1;
}

int addin_recalc_pending() { return pending_flag; }

void addin_mark_all() {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    doc_change_flags(d) = RECALC_CHANGED;
    doc_deps_state(d) = DEPS_REBUILD;
  }
}
