// Dependency tracking across documents: back links and change stamps.
#include "formula/bytecode.h"
#include "formula/dep_index.h"
#include "formula/dependencies.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"

namespace {

// An entry without a name does not count as a link, so a table that has entries can still give
// false.
bool has_named_link(const DocLink *links, int count) {
  for (int i = 0; links != nullptr && i < count; i++) {
    if (links[i].name != nullptr) return true;
  }
  return false;
}

int find_entry(const DocLink *table, int count, const WorksheetDocument *other) {
  if (table == nullptr) return -1;
  for (int i = 0; i < count; i++) {
    if (table[i].name != nullptr && table[i].document == other) return i;
  }
  return -1;
}

// Marks every formula cell of the document whose formula is evaluated
// whenever the document changes.
void mark_document_formulas(WorksheetDocument *document) {
  for (int s = 0; s < document->sheet_count; s++) {
    SheetRecord &sheet = document->sheets[s];
    if (sheet.rows == nullptr) continue;
    for (int r = 0; r <= sheet.last_row; r++) {
      RowVector *row = sheet.rows[r];
      if (row == nullptr) continue;
      for (int c = row->first; c <= row->last; c++) {
        CellSlot *slot = row_slot(row, c);
        if (!cell_is_formula(slot->state)) continue;
        CellImage image{};
        cell_unpack(slot, &image);
        if (doc_formula_flags(document, image.formula) & FORMULA_FLAG_DOCUMENT) {
          slot->marks |= CELL_MARK_RECALC;
        }
      }
    }
  }
}

}  // namespace

int doc_link_register_back(WorksheetDocument *linked, WorksheetDocument *referring) {
  if (!doc_add_referrer(linked, referring)) return 0;
  // doc_current_link serves as the index of the entry doc_add_referrer has just dealt with. It has
  // to be used before doc_link_closure, which can come back into this function for other
  // documents.
  linked->referrers[doc_current_link].flags |= DOC_LINK_RECALC_MARK;
  return doc_link_closure(linked);
}

int doc_link_closure(WorksheetDocument *document) {
  // Each document passes from the collecting phase to the next once, so
  // the spreading ends however the links loop.
  if (document->deps_state != RECALC_PHASE_LINKS) return 1;
  document->deps_state = RECALC_PHASE_LINKED;
  // Leaving DEPS_CONSISTENT also keeps the document itself out of the doc_list scan below, which
  // takes consistent documents only.
  if (document->recalc_phase == DEPS_CONSISTENT) document->recalc_phase = DEPS_CLASSES;
  int result = 1;
  for (int i = 0; i < document->referrer_count; i++) {
    DocLink &entry = document->referrers[i];
    if (entry.name == nullptr || entry.document == nullptr) continue;
    // A failure here is remembered while the remaining referrers are still taken; a failure among
    // the links further down returns at once.
    if (!doc_link_closure(entry.document)) result = 0;
    entry.flags |= DOC_LINK_RECALC_MARK;
  }
  for (int i = 0; i < document->link_count; i++) {
    DocLink &entry = document->links[i];
    if (entry.name == nullptr || entry.document == nullptr) continue;
    if (!doc_link_register_back(entry.document, document)) return 0;
    entry.flags |= DOC_LINK_RECALC_MARK;
  }
  // Reaches documents whose own link table names this one, even when they are not among its
  // referrers. Those outside RECALC_PHASE_LINKS come back from the call untouched.
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d->recalc_phase == DEPS_CONSISTENT && find_entry(d->links, d->link_count, document) >= 0 &&
        !doc_link_closure(d)) {
      result = 0;
    }
  }
  return result;
}

int doc_link_find(WorksheetDocument *document, WorksheetDocument *other, int forward) {
  if (forward) return find_entry(document->links, document->link_count, other);
  int index = find_entry(document->referrers, document->referrer_count, other);
  if (index >= 0) return index;
  if (!doc_link_register_back(document, other)) return -1;
  // doc_link_register_back tells only success or failure, so the index of the new entry comes from
  // a second search.
  return find_entry(document->referrers, document->referrer_count, other);
}

bool doc_walked_alone(const WorksheetDocument *document) {
  return !has_named_link(document->links, document->link_count) &&
         !has_named_link(document->referrers, document->referrer_count);
}

void doc_note_change(WorksheetDocument *document, double stamp, int mark_volatile) {
  // An unchanged stamp ends the spreading through links that lead back.
  if (document->recalc_needed && document->change_time == stamp) return;
  // These fields are set before the loops because the early return relies on them. With A and B
  // linked both ways and stamp 5, A takes 5 and calls B, B takes 5, and its call back to A returns
  // at once.
  document->recalc_needed = 1;
  document->modified = 1;
  document->change_time = stamp;
  document->recalc_pending |= 1;
  for (int i = 0; i < document->referrer_count; i++) {
    const DocLink &entry = document->referrers[i];
    if (entry.name != nullptr && entry.document != nullptr) {
      doc_note_change(entry.document, stamp, mark_volatile);
    }
  }
  for (int i = 0; i < document->link_count; i++) {
    const DocLink &entry = document->links[i];
    if (entry.name != nullptr && entry.document != nullptr) {
      doc_note_change(entry.document, stamp, mark_volatile);
    }
  }
  // The flag travels with the calls above, so a linked document marks its own formulas, and only
  // if it is itself consistent.
  if (mark_volatile && document->recalc_phase == DEPS_CONSISTENT) {
    mark_document_formulas(document);
    // The marks were put straight on the cells without adding the roots above them to the touched
    // set, so the coming passes must walk every root.
    dep_index_walk_all(document);
  }
}

void doc_stamp_time(WorksheetDocument *document, double time, int mark_volatile) {
  doc_note_change(document, time, mark_volatile);
}
