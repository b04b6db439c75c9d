/*
 * Decides whether the documents one open has read still agree with each other, and whether the
 * main one takes a new change time. open_document calls open_stamps_compare for each linked
 * document it shows, and open_stamps_settle after its passes. They share the out-of-date marks on
 * the documents and the caller's stamp flag, which is raised here but never lowered. An
 * out-of-date main document is not stamped, whatever the flag says.
 */
#include "docfile/open_stamps.h"

#include "formula/bytecode.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/date_entry.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"

int16_t open_stamp_setting = 0;

namespace {

bool out_of_date(WorksheetDocument *d) { return doc_needs_recalc(d) != 0; }
void mark_out_of_date(WorksheetDocument *d) { doc_needs_recalc(d) = 1; }
bool pending(WorksheetDocument *d) { return doc_change_flags(d) != 0; }

bool read_in_open(const PendingOpenList &list, const WorksheetDocument *d) {
  for (int i = 0; i < list.count; i++) {
    // The flag is tested too, because an entry can also name a document that was open before this
    // open began.
    if (list.entries[i].document == d && (list.entries[i].flags & PENDING_READ)) return true;
  }
  return false;
}

void mark_all_read(const PendingOpenList &list) {
  for (int i = 0; i < list.count; i++) {
    const PendingOpenEntry &e = list.entries[i];
    if (e.document != nullptr && (e.flags & PENDING_READ)) mark_out_of_date(e.document);
  }
}

// Checks `d`'s links to the documents read; 0 when a mismatch made them
// all out of date (the check ends there).
int check_links(WorksheetDocument *d, const PendingOpenList &list, bool *stamp) {
  const DocLink *tables[] = {d->links, d->referrers};
  const int counts[] = {d->link_count, d->referrer_count};
  for (int t = 0; t < 2; t++) {
    for (int i = 0; tables[t] != nullptr && i < counts[t]; i++) {
      WorksheetDocument *linked = tables[t][i].document;
      if (linked == nullptr || !read_in_open(list, linked)) continue;
      // With value 5 here and 7 in the linked document, this document and all those read are
      // marked, and the 0 returned ends the caller's loop.
      if (out_of_date(d) || d->document_value != linked->document_value) {
        mark_out_of_date(d);
        mark_all_read(list);
        return 0;
      }
      if (d->change_time != linked->change_time || pending(d)) *stamp = true;
    }
  }
  return 1;
}

}  // namespace

void open_stamps_compare(WorksheetDocument *linked, WorksheetDocument *main, bool *stamp) {
  if (!out_of_date(linked) && !out_of_date(main) &&
      linked->document_value == main->document_value) {
    if ((pending(linked) || pending(main)) && linked->change_time != main->change_time) {
      *stamp = true;
    }
    return;
  }
  // From here on the main document fails the test above, so linked documents compared later are
  // marked as well.
  mark_out_of_date(linked);
  mark_out_of_date(main);
}

void open_stamps_formulas(WorksheetDocument *document, bool *stamp) {
  for (unsigned i = 0; i < document->formula_slot_count; i++) {
    const FormulaRecord *record = formula_record(document, i);
    if (record != nullptr && record->use_count != 0 && (record->flags & FORMULA_FLAG_DOCUMENT)) {
      recalc_switches.pending = 1;
      *stamp = true;
      return;
    }
  }
}

void open_stamps_settle(WorksheetDocument *main, const PendingOpenList &list, bool stamp) {
  if (out_of_date(main)) return;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d != main && !check_links(d, list, &stamp)) break;
  }
  // check_links may have marked the main document through the list, so its mark is tested a second
  // time.
  if (!stamp || out_of_date(main)) return;
  double now = 0;
  now_as_serial(&now);
  doc_stamp_time(main, now, 1);
}
