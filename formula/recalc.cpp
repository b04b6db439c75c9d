#include "formula/recalc.h"

#include "formula/dep_index.h"
#include "formula/dep_rebuild.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/range_cover.h"
#include "formula/range_deps.h"
#include "formula/recalc_command.h"
#include "formula/recalc_impl.h"
#include "formula/recalc_poll.h"
#include "formula/recalc_schedule.h"
#include "formula/storage_order.h"
#include "formula/value_stack.h"
#include "formula/walk_summary.h"
#include "foundation/date_entry.h"
#include "script/script_events.h"
#include "sheet/addin_events.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/links.h"
#include "sheet/listeners.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"

RecalcState recalc_state = {0, 1, 0, 1000, 0, 0, WALK_EVALUATE, 0};

// Marking

namespace {

// Stamps the document as changed and finds the roots above the cell for
// the next pass.
void note_change(WorksheetDocument *document) {
  // What the walk knew of finished ranges may hold the changed cells.
  walk_summary_invalidate();
  if (document == nullptr) return;
  sweep_order_note_change(document);
  if (doc_deps_state(document) != DEPS_REBUILD) {
    double now = 0;
    now_as_serial(&now);
    doc_note_change(document, now, 0);
  }
}

void note_cell_change(WorksheetDocument *document, int sheet, int row, int column) {
  note_change(document);
  if (document != nullptr) dep_index_touch_cell(document, sheet, row, column);
}

}  // namespace

void recalc_mark_dirty(WorksheetDocument *document, CellSlot *slot, int sheet, int row,
                       int column) {
  if (slot != nullptr) slot->marks |= CELL_MARK_RECALC;
  note_cell_change(document, sheet, row, column);
}

void recalc_mark_dirty_image(WorksheetDocument *document, CellImage *image, int sheet, int row,
                             int column) {
  if (image != nullptr) image->marks |= CELL_MARK_RECALC;
  note_cell_change(document, sheet, row, column);
}

void recalc_note_block(WorksheetDocument *document, int sheet, const SheetBounds &block) {
  note_change(document);
  if (document == nullptr) return;
  for (int row = block.first_row; row <= block.last_row; row++) {
    for (int column = block.first_column; column <= block.last_column; column++)
      dep_index_touch_cell(document, sheet, row, column);
  }
}

bool cell_links_need_recalc(uint16_t link_flags, int32_t dep_link) {
  // A queued root of class 0, 1 or 3 holds its queue entry, not a count.
  const bool queued_entry =
      (link_flags & DEPS_QUEUED) && (link_flags & CELL_LINK_DEP_CLASS) != RECALC_CLASS_CYCLE;
  return (dep_link > 0 && !queued_entry) || (link_flags & DEPS_REFERENCED_ELSEWHERE);
}

bool cell_change_needs_recalc(const WorksheetDocument *document, uint16_t link_flags,
                              int32_t dep_link, int sheet, int row, int column) {
  return cell_links_need_recalc(link_flags, dep_link) ||
         doc_range_list_contains(document, sheet, row, column) ||
         deps_counted_by_range(document, sheet, row, column);
}

bool recalc_block_covered(const WorksheetDocument *document, int sheet, const SheetBounds &block) {
  if (range_cover_meets(document, sheet, block)) return true;
  const DependencyTable *table = document != nullptr ? document->deps_table : nullptr;
  return table != nullptr && range_set_meets(&table->counted, sheet, block);
}

int doc_range_list_contains(const WorksheetDocument *document, int sheet, int row, int column) {
  return range_cover_contains(document, sheet, row, column) ? 1 : 0;
}

// Starting documents

namespace {

bool has_phase(const WorksheetDocument *document, int phase) {
  return const_cast<WorksheetDocument *>(document)->deps_state == phase;
}

void all_documents_idle() {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    doc_recalc_phase(d) = PHASE_IDLE;
    d->recalc_substate = SUBSTATE_NONE;
  }
  recalc_switches.pending = 0;
}

// A document that needs and asked for recalculation starts a sweep; the
// document current when the run started goes first unless it waits too.
WorksheetDocument *choose_sweep(WorksheetDocument *started_in) {
  WorksheetDocument *chosen = nullptr;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (!doc_needs_recalc(d) || !doc_recalc_requested(d)) continue;
    if (started_in != nullptr && started_in != d && doc_recalc_requested(started_in) &&
        doc_needs_recalc(started_in)) {
      continue;
    }
    doc_recalc_phase(d) = PHASE_SWEEP;
    d->recalc_substate = SUBSTATE_RECALCULATING;
    chosen = d;
  }
  return chosen;
}

void start_linked(DocLink *links, int count) {
  for (int i = 0; links != nullptr && i < count; i++) {
    WorksheetDocument *other = links[i].document;
    if (links[i].name == nullptr || other == nullptr || doc_recalc_phase(other) == PHASE_PASS) {
      continue;
    }
    doc_recalc_phase(other) = PHASE_SWEEP;
    recalc_start_document(other);
  }
}

}  // namespace

void recalc_start_document(WorksheetDocument *document) {
  if (!has_phase(document, PHASE_SWEEP) && doc_change_flags(document) != RECALC_CHANGED &&
      !doc_needs_recalc(document)) {
    return;
  }
  doc_recalc_phase(document) = PHASE_PASS;
  document->modified = 1;
  doc_change_flags(document) = RECALC_SWEEPING;
  doc_needs_recalc(document) = 0;
  document->recalc_substate = SUBSTATE_RECALCULATING;
  if (!recalc_state.trace) recalc_fire_document_event(document, EVENT_RECALC_START, false);
  recalc_mark_shown_cells(document);
  start_linked(document->referrers, document->referrer_count);
  start_linked(document->links, document->link_count);
}

// The phase handlers: each works on the current document D and returns 0
// to end the run with a failure, 1 to go on, 2 to end the run normally.

namespace {

bool has_test_cell(WorksheetDocument *document) { return document->test_row != RECALC_NO_TEST_ROW; }

// The number in the document's iteration test cell, on its current sheet.
double test_cell_number(WorksheetDocument *document) {
  double value = 0;
  cell_number_value(document, document->current_sheet, document->test_row, document->test_column,
                    &value);
  return value;
}

int phase_done(WorksheetDocument *) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) != PHASE_DONE) {
      current_document = d;
      return 1;
    }
  }
  all_documents_idle();
  return 2;
}

int phase_sweep(WorksheetDocument *document) {
  dep_index_refresh();
  if (recalc_pass_interrupted(document)) recalc_abandon_pass(document);
  // After a rebuild whose formulas all read cells stored before them, that
  // order stands for the class walk.
  if (doc_deps_state(document) == DEPS_CLASSES && !storage_order_sweep(document) &&
      !recalc_classes_known(document)) {
    recalc_queue_pass(document, WALK_CLASS);
    recalc_queue_pass(document, WALK_RESET_MARKS);
  }
  // Memory that ran out on the way leaves the rebuild to the next run.
  if (!(doc_deps_state(document) & DEPS_NO_MEMORY)) doc_deps_state(document) = DEPS_CONSISTENT;
  recalc_switches.pending = 1;
  for (int i = 0; document->links != nullptr && i < document->link_count; i++) {
    if (document->links[i].name != nullptr) document->links[i].flags |= DOC_LINK_RECALC_MARK;
  }
  recalc_start_document(document);
  if (doc_calc_order(document) == 1 && document->last_recalc_column == 0) {
    recalc_bound_columns(document);
  }
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) != PHASE_PASS) doc_recalc_phase(d) = PHASE_DONE;
  }
  recalc_state.iteration = 0;
  return 1;
}

int phase_pass(WorksheetDocument *) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) != PHASE_PASS) continue;
    DependencyTable *table = deps_table_of(d);
    if (table == nullptr) return 0;
    if (has_test_cell(d)) table->test_value = test_cell_number(d);
    doc_recalc_phase(d) = PHASE_EVALUATE;
    addin_events.recalc_begin(d);
    if (doc_calc_order(d) != 0 && !recalc_order_prepare(d)) return 0;
  }
  recalc_state.iteration++;
  recalc_state.pass_evaluated_from = recalc_cells_evaluated;
  return 1;
}

int phase_evaluate(WorksheetDocument *document) {
  recalc_poll_countdown = recalc_state.poll_interval;
  if (doc_calc_order(document) != 0) return recalc_order_evaluate(document);
  // Sheets, names or links may have changed since the pass started.
  dep_index_refresh();
  recalc_queue_pass(document, recalc_state.evaluation_mode);
  if (!recalc_pass_interrupted(document)) doc_recalc_phase(document) = PHASE_EVALUATED;
  return 1;
}

int phase_evaluated(WorksheetDocument *document) {
  addin_events.recalc_end(document);
  // The pass's cells carry their marks until the next pass starts.
  notify_recalculated_cells();
  notify_recalc_done(document);
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) == PHASE_EVALUATE) {
      current_document = d;
      return 1;
    }
  }
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) == PHASE_EVALUATED) doc_recalc_phase(d) = PHASE_ITERATE;
  }
  return 1;
}

// Whether the document asks for another pass: passes left, and with a
// test cell, a change of its number by more than the maximum change. A
// pass that evaluated no cell changed nothing, so the next would evaluate
// none either: the passes left are not made (a workbook that allows 100
// passes and has no cycle is evaluated once).
bool wants_another_pass(WorksheetDocument *document) {
  if (recalc_state.iteration >= doc_max_passes(document)) return false;
  if (recalc_cells_evaluated == recalc_state.pass_evaluated_from) return false;
  if (!has_test_cell(document)) return true;
  const DependencyTable *table = document->deps_table;
  const double change = test_cell_number(document) - (table != nullptr ? table->test_value : 0);
  return change > document->max_change || change < -document->max_change;
}

int phase_iterate(WorksheetDocument *) {
  bool again = false;
  for (WorksheetDocument *d = doc_list; d != nullptr && !recalc_state.trace; d = d->next) {
    if (doc_recalc_phase(d) == PHASE_ITERATE && wants_another_pass(d)) again = true;
  }
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) != PHASE_ITERATE) continue;
    if (again) {
      recalc_queue_pass(d, WALK_RESET);
      doc_recalc_phase(d) = PHASE_PASS;
    } else {
      doc_recalc_phase(d) = PHASE_FINISH;
    }
  }
  return 1;
}

// The next document whose sweep has finished and has not been dealt with.
WorksheetDocument *next_finished() {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) == PHASE_FINISH && d->deps_table != nullptr &&
        !d->deps_table->sweep_finished) {
      return d;
    }
  }
  return nullptr;
}

int phase_finish(WorksheetDocument *, WorksheetDocument *started_in) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) != PHASE_FINISH) continue;
    if (deps_table_of(d) == nullptr) return 0;
    d->deps_table->sweep_finished = 0;
  }
  // The script handlers may close documents: the list is searched afresh
  // after each one.
  for (WorksheetDocument *d = next_finished(); d != nullptr; d = next_finished()) {
    d->deps_table->sweep_finished = 1;
    // A trace walked every root: its marks are cleared from every root too,
    // and the next sweep walks every root as well.
    if (recalc_state.trace) dep_index_walk_all(d);
    if (doc_calc_order(d) == 0) recalc_queue_pass(d, WALK_RESET);
    recalc_repaint_changed(d);
    dep_index_sweep_done(d);
    sweep_order_sweep_done(d, !(doc_change_flags(d) & RECALC_CHANGED_AGAIN));
    if (doc_calc_order(d) == 0) recalc_release_unused_links(d);
    if (recalc_state.trace) dep_index_walk_all(d);
    if (!recalc_state.trace) recalc_fire_document_event(d, EVENT_RECALCULATED, true);
  }
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) != PHASE_FINISH) continue;
    doc_recalc_phase(d) = PHASE_DONE;
    if (doc_change_flags(d) & RECALC_CHANGED_AGAIN) {
      doc_change_flags(d) = RECALC_CHANGED;
      doc_recalc_requested(d) = 1;
    } else {
      doc_change_flags(d) = 0;
      doc_recalc_requested(d) = 0;
      doc_needs_recalc(d) = 0;
    }
  }
  WorksheetDocument *next = choose_sweep(started_in);
  if (next == nullptr) {
    all_documents_idle();
    return 2;
  }
  current_document = next;
  return 1;
}

// The start of a run of recalculate: marks where the run starts; the
// document to start with, or null when there is nothing to do.
WorksheetDocument *choose_start(WorksheetDocument *started_in) {
  WorksheetDocument *start = nullptr;
  int16_t states = 0;
  int16_t requests = 0;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_deps_state(d) & DEPS_REBUILD || doc_deps_state(d) & DEPS_NO_MEMORY) {
      doc_recalc_phase(d) = PHASE_REBUILD;
      d->recalc_substate = SUBSTATE_REBUILDING;
      start = d;
    } else if (doc_deps_state(d) == DEPS_CLASSES) {
      doc_recalc_phase(d) = PHASE_SWEEP;
      d->recalc_substate = SUBSTATE_RECALCULATING;
      start = d;
    }
    // A document that ran out of memory counts as one to rebuild, so that
    // a change made since does not start a sweep over unreliable lists.
    states |= static_cast<int16_t>(doc_deps_state(d) & (3 | DEPS_NO_MEMORY));
    requests |= static_cast<int16_t>((doc_change_flags(d) & RECALC_SWEEPING) |
                                     (doc_recalc_requested(d) & 1));
  }
  if (states != 0) {
    for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
      if (doc_recalc_requested(d) & 1) doc_recalc_requested(d) = 2;
    }
  } else {
    for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
      const int16_t change = doc_change_flags(d);
      if (requests != 0) {
        if (((change & RECALC_CHANGED) && doc_recalc_phase(d) != PHASE_DONE) ||
            ((doc_recalc_requested(d) & 1) && (change & RECALC_SWEEPING))) {
          doc_recalc_phase(d) = PHASE_SWEEP;
          d->recalc_substate = SUBSTATE_RECALCULATING;
          start = d;
        }
        // A sweep that input stopped goes on: its cells in view are marked again.
        if (change & RECALC_SWEEPING) recalc_mark_shown_cells(d);
      } else if (doc_needs_recalc(d) &&
                 (started_in == nullptr || started_in == d || !doc_recalc_requested(started_in) ||
                  !doc_needs_recalc(started_in))) {
        doc_recalc_phase(d) = PHASE_SWEEP;
        d->recalc_substate = SUBSTATE_RECALCULATING;
        start = d;
      }
      if (doc_recalc_requested(d) == 1) doc_recalc_requested(d) = 2;
    }
  }
  if (start == nullptr && (states != 0 || requests != 0)) start = doc_list;
  return start;
}

}  // namespace

int recalculate(int flags) {
  const bool forced = flags & 1;
  if (recalc_state.busy) return 1;
  if (!forced && user_hooks.input_waiting()) return 1;
  recalc_state.busy = 1;
  recalc_state.evaluation_mode = recalc_state.trace ? WALK_TRACE : WALK_EVALUATE;
  const uint8_t *const saved_pc = vm_pc;
  const int16_t saved_foreground = recalc_state.foreground;
  CurrentCellGuard saved_cell;
  WorksheetDocument *const saved_document = saved_cell.document;
  current_document = nullptr;

  int result = 1;
  current_document = choose_start(saved_document);
  RebuildRun rebuild = {saved_foreground, saved_document};
  while (current_document != nullptr &&
         (forced || recalc_state.foreground || !user_hooks.input_waiting())) {
    WorksheetDocument *const d = current_document;
    int step = 0;
    switch (doc_recalc_phase(d)) {
      case PHASE_DONE:
        step = phase_done(d);
        break;
      case PHASE_REBUILD:
      case PHASE_RESET:
      case PHASE_RESET_DONE:
      case PHASE_CLEAR:
      case PHASE_REGISTER:
      case PHASE_REBUILT:
        step = rebuild_step(d, &rebuild);
        break;
      case PHASE_SWEEP:
        step = phase_sweep(d);
        break;
      case PHASE_PASS:
        step = phase_pass(d);
        break;
      case PHASE_EVALUATE:
        step = phase_evaluate(d);
        break;
      case PHASE_EVALUATED:
        step = phase_evaluated(d);
        break;
      case PHASE_ITERATE:
        step = phase_iterate(d);
        break;
      case PHASE_FINISH:
        step = phase_finish(d, saved_document);
        break;
      default:
        step = 0;
        break;
    }
    if (step == 0) result = 0;
    if (step != 1) break;
  }
  // Cells changed by a sweep that input stopped are shown now.
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) != PHASE_IDLE && doc_recalc_phase(d) != PHASE_DONE)
      recalc_repaint_changed(d);
  }

  recalc_state.foreground = saved_foreground;
  if (flags & 2) {
    saved_cell.keep();
  } else {
    saved_cell.restore();
  }
  vm_pc = saved_pc;
  recalc_state.busy = 0;
  recalc_state.once = 0;
  return result;
}

void recalc_idle() {
  if (!recalc_switches.pending) return;
  recalculate(recalc_state.foreground || recalc_state.once ? 1 : 0);
}

int recalc_everything(WorksheetDocument *document) {
  // Sheets, names or links changed since the order was taken forget it.
  dep_index_refresh();
  deps_table_of(document);
  if (!sweep_order_request(document)) doc_deps_state(document) = DEPS_REBUILD;
  doc_change_flags(document) |= RECALC_CHANGED;
  doc_recalc_requested(document) = 1;
  recalc_switches.pending = 1;
  return recalculate(1);
}

int recalc_after_import(WorksheetDocument *document) {
  doc_deps_state(document) = DEPS_REBUILD;
  doc_recalc_requested(document) = 1;
  recalc_state.once = 1;
  return recalculate(1);
}
