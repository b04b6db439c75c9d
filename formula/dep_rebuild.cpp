#include "formula/dep_rebuild.h"

#include "data/messages.h"
#include "formula/dep_index.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/deps_impl.h"
#include "formula/formula_refs.h"
#include "formula/range_cover.h"
#include "formula/range_deps.h"
#include "formula/rebuild_register.h"
#include "formula/recalc.h"
#include "formula/recalc_impl.h"
#include "formula/recalc_schedule.h"
#include "formula/storage_order.h"
#include "formula/sweep_order.h"
#include "formula/text_object_hooks.h"
#include "formula/walk_summary.h"
#include "foundation/messages.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/listeners.h"
#include "sheet/names.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"

namespace {

// Calls `step` for every cell slot of the document, which it must not
// move: most cells are values, passed over.
template <typename Step>
void for_each_cell(WorksheetDocument *document, Step step) {
  const int count = doc_sheet_count(document);
  for (int position = 0; position < count; position++) {
    const int sheet = sheet_at_position(document, position);
    const SheetRecord *record = sheet_record_of(document, sheet);
    for (int row = 0; record != nullptr && row <= record->last_row; row++) {
      RowVector *vector = record->rows[row];
      if (vector == nullptr) continue;
      CellSlot *slot = row_slots(vector);
      for (int column = vector->first; column <= vector->last; column++, slot++)
        step(slot, sheet, row, column);
    }
  }
}

bool is_formula(const CellSlot *slot) {
  return (slot->state & (CELL_FORMULA | CELL_ERASED)) == CELL_FORMULA;
}

// Every document the rebuild took in goes to manual recalculation, since
// its dependencies cannot be trusted; the user is told, as its values may
// now be stale.
int fail_rebuild() {
  bool switched_off = false;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) != PHASE_DONE) {
      switched_off = switched_off || d->auto_recalc != 0;
      d->auto_recalc = 0;
    }
    doc_recalc_phase(d) = PHASE_IDLE;
    d->recalc_substate = SUBSTATE_NONE;
  }
  recalc_switches.pending = 0;
  if (switched_off) user_hooks.notice(msg_cstr(MSG_AUTOMATIC_RECALC_OFF));
  return 0;
}

// A document in a consistent state that is linked with one being rebuilt
// is rebuilt too, through as many links as it takes.
void spread_rebuild() {
  bool added = true;
  while (added) {
    added = false;
    for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
      if (doc_deps_state(d) == DEPS_CONSISTENT) continue;
      DocLink *tables[2] = {d->links, d->referrers};
      const int counts[2] = {d->link_count, d->referrer_count};
      for (int t = 0; t < 2; t++) {
        for (int i = 0; tables[t] != nullptr && i < counts[t]; i++) {
          WorksheetDocument *other = tables[t][i].document;
          if (tables[t][i].name == nullptr || other == nullptr || !doc_is_open(other)) continue;
          if (doc_deps_state(other) == DEPS_CONSISTENT) {
            doc_deps_state(other) = DEPS_CLASSES;
            added = true;
          }
        }
      }
    }
  }
}

int phase_start(RebuildRun *) {
  recalc_switches.pending = 1;
  recalc_state.foreground = 1;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    doc_recalc_phase(d) = PHASE_CLOSURE;
    d->recalc_substate = SUBSTATE_REBUILDING;
    if (doc_deps_state(d) & DEPS_NO_MEMORY) doc_deps_state(d) = DEPS_REBUILD;
  }
  spread_rebuild();
  current_document = nullptr;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_deps_state(d) != DEPS_CONSISTENT) {
      doc_change_flags(d) = RECALC_CHANGED;
      doc_recalc_phase(d) = PHASE_RESET;
      current_document = d;
    } else {
      doc_recalc_phase(d) = PHASE_DONE;
    }
  }
  return current_document != nullptr ? 1 : 2;
}

int phase_reset(WorksheetDocument *document) {
  if (deps_table_of(document) == nullptr) return fail_rebuild();
  recalc_queues_reset(document);
  dep_index_drop_owned(document);
  for (int i = 0; document->range_list_keys != nullptr && i < document->range_list_count; i++) {
    document->range_list_keys[i] = -1;
  }
  deps_table_of(document)->range_list_free = document->range_list_count;
  range_cover_forget(&deps_table_of(document)->cover);
  for (unsigned i = 0; i < document->formula_slot_count; i++) {
    if (document->formulas == nullptr || document->formulas[i] == nullptr) continue;
    formula_free_refs(document, i);
    if (!formula_collect_refs(document, i)) return fail_rebuild();
  }
  notify_recalc_done(document);
  doc_recalc_phase(document) = PHASE_RESET_DONE;
  return 1;
}

// Clears every cell's dependency bookkeeping and walk marks, and every
// name's use count: the registration walk counts them all again.
int phase_clear(WorksheetDocument *document) {
  deps_forget_counted_ranges(document);
  for_each_cell(document, [](CellSlot *slot, int, int, int) {
    slot->link_flags &= static_cast<uint16_t>(~DEPS_CELL_BITS);
    slot->dep_link = 0;
    slot->state &= static_cast<uint8_t>(~(CELL_WALK_PATH | CELL_PASS_MARK));
  });
  for (unsigned i = 0; document->names != nullptr && i < document->name_count; i++) {
    NameRecord *name = document->names[i];
    if (name == nullptr) continue;
    name->usage = 0;
    name->usage_flags &= static_cast<uint8_t>(~NAME_USAGE_TRACKED);
  }
  if (doc_calc_order(document) == 1) recalc_bound_columns(document);
  doc_recalc_phase(document) = PHASE_REGISTER;
  return 1;
}

// Registers every formula cell. Registration leaves to the rebuild what a
// single edit does for each formula: the walk summary, the sweep order and
// the class shortcut are forgotten once, here.
void register_all(WorksheetDocument *document) {
  doc_deps_state(document) = DEPS_CLASSES;
  walk_summary_invalidate();
  sweep_order_forget(document);
  if (document->deps_table != nullptr) recalc_classes_forget(document->deps_table);
  storage_order_begin(document);
  rebuild_register_formulas(document);
  // Every formula is counted: those nobody reads become the roots, in the
  // order they are stored (registration made none).
  if (deps_tracking(document)) {
    for_each_cell(document, [document](CellSlot *slot, int sheet, int row, int column) {
      if (is_formula(slot) && slot->dep_link == 0)
        deps_make_root(document, slot, sheet, row, column);
    });
  }
  storage_order_end(document);
  sweep_order_all_dirty(document);
  deps_register_text_objects(document);
  doc_recalc_phase(document) = PHASE_REBUILT;
}

// Moves on to the first document still in `waiting`, or, when none is
// left, every document in `done` to `next` (then 0).
WorksheetDocument *next_waiting(int waiting, int done, int next) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) == waiting) return d;
  }
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) == done) doc_recalc_phase(d) = static_cast<int16_t>(next);
  }
  return nullptr;
}

int phase_finished(WorksheetDocument *document, RebuildRun *run) {
  document->recalc_substate = SUBSTATE_RECALCULATING;
  current_document = nullptr;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_deps_state(d) != DEPS_CLASSES) continue;
    d->modified = 1;
    doc_change_flags(d) = RECALC_CHANGED;
    doc_needs_recalc(d) = 1;
  }
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (!doc_needs_recalc(d) || !doc_recalc_requested(d)) continue;
    WorksheetDocument *first = run->started_in;
    if (first != nullptr && first != d && doc_needs_recalc(first) && doc_recalc_requested(first)) {
      continue;
    }
    doc_recalc_phase(d) = PHASE_SWEEP;
    current_document = d;
  }
  if (current_document == nullptr) {
    for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
      doc_recalc_phase(d) = PHASE_IDLE;
      d->recalc_substate = SUBSTATE_NONE;
    }
    recalc_switches.pending = 0;
    return 2;
  }
  recalc_state.foreground = run->saved_foreground;
  return 1;
}

}  // namespace

int rebuild_step(WorksheetDocument *document, RebuildRun *run) {
  switch (doc_recalc_phase(document)) {
    case PHASE_REBUILD:
      return phase_start(run);
    case PHASE_RESET:
      return phase_reset(document);
    case PHASE_RESET_DONE:
      // Every document is reset before any is cleared.
      current_document = next_waiting(PHASE_RESET, PHASE_RESET_DONE, PHASE_CLEAR);
      if (current_document == nullptr) current_document = next_waiting(PHASE_CLEAR, -1, -1);
      return current_document != nullptr ? 1 : 0;
    case PHASE_CLEAR:
      return phase_clear(document);
    case PHASE_REGISTER:
      // Every document is cleared before the first registration.
      current_document = next_waiting(PHASE_CLEAR, -1, -1);
      if (current_document != nullptr) return 1;
      for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
        if (doc_recalc_phase(d) == PHASE_REGISTER) register_all(d);
      }
      current_document = document;
      return 1;
    case PHASE_REBUILT:
      return phase_finished(document, run);
    default:
      return 0;
  }
}
