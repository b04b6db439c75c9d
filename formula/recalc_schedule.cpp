// Which documents ask for automatic recalculation after a change (made
// outside in-cell entry, or through the entry line), and the run that
// follows; and whether the sweep it starts needs a class pass over every
// root (formula/recalc_schedule.h).
#include "formula/recalc_schedule.h"

#include "formula/bytecode.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "formula/walk_summary.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/names.h"
#include "sheet/row_table.h"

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

namespace {

// Flags that give a formula a class other than 0 of its own.
constexpr uint16_t kClassFlags = FORMULA_FLAG_VOLATILE | FORMULA_FLAG_LATE_VOLATILE;

bool plain_formula(WorksheetDocument *document, const CellSlot *slot) {
  return slot != nullptr && cell_is_formula(slot->state) &&
         (slot->link_flags & CELL_LINK_DEP_CLASS) == RECALC_CLASS_ORDINARY &&
         (doc_formula_flags(document, slot->formula) & kClassFlags) == 0;
}

// Every root in queue 0, no text object whose formulas are evaluated on
// every pass, and no link with another document.
bool roots_ordinary(const WorksheetDocument *document, const DependencyTable *table) {
  return table->queues[RECALC_CLASS_VOLATILE].live == 0 &&
         table->queues[RECALC_CLASS_CYCLE].live == 0 &&
         table->queues[RECALC_CLASS_LATE].live == 0 && table->flagged_users == 0 &&
         doc_walked_alone(document);
}

// What the references of the document's formulas decode through: its
// sheets (ids, tab order and names) and the definitions of its names.
uint64_t reference_shape(const WorksheetDocument *document) {
  ShapeHash hash = SHAPE_HASH_START;
  shape_hash_sheets(&hash, document);
  shape_hash_add(&hash, static_cast<uint64_t>(document->name_count));
  for (int n = 0; document->names != nullptr && n < document->name_count; n++) {
    const NameRecord *name = document->names[n];
    const int length = name != nullptr ? name_record_code_length(name) : -1;
    shape_hash_add(&hash, static_cast<uint64_t>(length));
    for (int i = 0; i < length; i++) shape_hash_add(&hash, name->code[i]);
  }
  return hash.value;
}

// Whether the roots are as the last class pass left them, but for the
// formulas added: the sheets and names the references decode through are
// unchanged, and no rebuild marked every formula dirty (its class pass
// takes the evaluation's order).
bool roots_unchanged(const WorksheetDocument *document, const DependencyTable *table) {
  return roots_ordinary(document, table) && !table->order.all_dirty &&
         table->classes.shape == reference_shape(document);
}

// Walks from every formula added in `mode`, as one pass: a cell finished
// from one is not walked again from the next. In WALK_CYCLE, true when a
// walk met a cycle or could not be made.
bool walk_added(WorksheetDocument *document, const ClassState &state, int mode) {
  bool met = false;
  walk_summary_pass_begin();
  for (int i = 0; i < state.count && !met; i++) {
    const DepCell &cell = state.added[i];
    CellSlot *slot = cell_slot_find(document, cell.sheet, cell.row, cell.column);
    // A cell erased since has no class to give.
    if (slot == nullptr || !cell_is_formula(slot->state)) continue;
    const int result = deps_walk(document, cell.sheet, cell.row, cell.column, mode);
    if (mode == WALK_CYCLE && result != 0) met = true;
    if (doc_deps_state(document) & DEPS_NO_MEMORY) met = true;
  }
  walk_summary_pass_end();
  return met;
}

bool added_plain(WorksheetDocument *document, const ClassState &state) {
  for (int i = 0; i < state.count; i++) {
    const DepCell &cell = state.added[i];
    const CellSlot *slot = cell_slot_find(document, cell.sheet, cell.row, cell.column);
    if (slot != nullptr && cell_is_formula(slot->state) && !plain_formula(document, slot)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void recalc_classes_registered(WorksheetDocument *document, int sheet, int row, int column) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr || !table->classes.ordinary) return;
  ClassState &state = table->classes;
  const CellSlot *slot = cell_slot_find(document, sheet, row, column);
  if (state.count == RECALC_CLASSES_ADDED_MAX || !plain_formula(document, slot)) {
    recalc_classes_forget(table);
    return;
  }
  state.added[state.count++] = {static_cast<int16_t>(sheet), static_cast<int16_t>(row),
                                static_cast<int16_t>(column)};
}

void recalc_classes_forget(DependencyTable *table) {
  table->classes.ordinary = 0;
  table->classes.count = 0;
}

void recalc_classes_pass_begin(DependencyTable *table) {
  table->classes.raised = 0;
  table->classes.classed = 0;
}

void recalc_classes_count(DependencyTable *table, int cls) {
  if (table == nullptr) return;
  table->classes.classed++;
  if (cls != RECALC_CLASS_ORDINARY) table->classes.raised = 1;
}

void recalc_classes_pass_end(WorksheetDocument *document, bool complete) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr) return;
  ClassState &state = table->classes;
  state.count = 0;
  state.ordinary = complete && !state.raised && state.classed == document->formula_cell_count &&
                   !(doc_deps_state(document) & DEPS_NO_MEMORY) && roots_ordinary(document, table);
  if (state.ordinary) state.shape = reference_shape(document);
}

bool recalc_classes_ordinary(const WorksheetDocument *document) {
  const DependencyTable *table = document->deps_table;
  return table != nullptr && table->classes.ordinary && roots_ordinary(document, table);
}

bool recalc_classes_known(WorksheetDocument *document) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr || !table->classes.ordinary || !roots_unchanged(document, table) ||
      !added_plain(document, table->classes)) {
    return false;
  }
  // A cycle through a formula added is the one class it can bring: the
  // walk from each finds it, and the marks it leaves are cleared again.
  const bool cycle = walk_added(document, table->classes, WALK_CYCLE);
  walk_added(document, table->classes, WALK_RESET_MARKS);
  if (cycle || (doc_deps_state(document) & DEPS_NO_MEMORY)) return false;
  table->classes.count = 0;
  recalc_circular = 0;
  return true;
}
