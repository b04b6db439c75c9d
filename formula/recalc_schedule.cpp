// Which documents ask for automatic recalculation after a change (made
// outside in-cell entry, or through the entry line), and the run that
// follows.
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "sheet/document.h"

namespace {

// A document being read is recalculated once it is whole.
bool document_being_read() {
  for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d->reader_busy != 0) return true;
  }
  return false;
}

// A document that is as its file and unchanged since its last
// recalculation waits: the rebuild a read leaves behind would mark it
// modified. Its first change starts it.
bool waits_for_change(WorksheetDocument *d) {
  return d->modified == 0 && doc_change_flags(d) != RECALC_CHANGED;
}

}  // namespace

bool doc_has_recalc_work(const WorksheetDocument *d) {
  return d->formula_cell_count > 0 || d->recalc_phase != 0 || d->referrer_count > 0 ||
         d->deps_pending != 0;
}

int recalc_schedule_auto() {
  if (document_being_read()) return 0;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d->auto_recalc == 0 || waits_for_change(d)) continue;
    const bool changed = doc_change_flags(d) == RECALC_CHANGED;
    if (!changed && doc_deps_state(d) == DEPS_CONSISTENT) continue;
    if (doc_has_recalc_work(d)) {
      recalc_switches.pending = 1;
      doc_recalc_requested(d) = 1;
    } else {
      doc_change_flags(d) = 0;
    }
    if (doc_deps_state(d) == DEPS_REBUILD) recalc_switches.pending = 1;
  }
  if (recalc_switches.pending == 0 || (recalc_state.foreground == 0 && recalc_state.once == 0))
    return 0;
  return recalculate(1);
}

void recalc_schedule_pending() {
  bool needed = false;
  for (WorksheetDocument *d = doc_list; d != nullptr && !recalc_switches.suspended; d = d->next) {
    if (d->auto_recalc != 0 && (d->recalc_pending != 0 || d->recalc_phase != RECALC_IDLE)) {
      needed = true;
      if (doc_has_recalc_work(d)) {
        d->recalc_needed = 1;
      } else {
        d->recalc_pending = 0;
      }
    }
    // A document waiting for its full rebuild (one just opened) asks for
    // the sweep as well: the rebuild alone would leave the cells that
    // depend on the change with their old values.
    if (d->recalc_phase == RECALC_CLOSING) {
      needed = true;
      if (d->auto_recalc != 0 && doc_has_recalc_work(d)) doc_recalc_requested(d) = 1;
    }
  }
  if (needed && (recalc_switches.automatic || recalc_switches.automatic_background)) recalculate(1);
}
