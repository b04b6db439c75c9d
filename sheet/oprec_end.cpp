// Committing the recorded operation: what it held back for undo becomes
// final or is given back, and the record is cleared.
#include "formula/recalc.h"
#include "foundation/memory.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_release.h"
#include "sheet/current_cell.h"
#include "sheet/doc_autosave.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/links.h"
#include "sheet/object_list_free.h"
#include "sheet/object_window_hooks.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/undo.h"

namespace {

// Unlinks the objects of the list marked deleted and frees them.
void free_deleted_objects(DrawObject **list) {
  DrawObject *deleted = nullptr;
  for (DrawObject **link = list; *link != nullptr;) {
    DrawObject *object = *link;
    if (!(object->type & OBJECT_DELETED)) {
      link = &object->next;
      continue;
    }
    *link = object->next;
    object->type &= static_cast<uint16_t>(~OBJECT_DELETED);
    object->next = deleted;
    deleted = object;
  }
  objects_free_list(&deleted);
}

// Only what the operation erased goes.
int remove_erased_step() { return (range_iter.slot->state & CELL_ERASED) ? cell_clear_step() : 1; }

int trim_row_step() {
  row_trim(range_iter.range.document, range_iter.sheet, range_iter.row);
  return 1;
}

// Removes the content of the erased cells of the rectangle, rows trimmed
// after.
void remove_cells(WorksheetDocument *document, int sheet, const SelectionItem &item) {
  const auto id = static_cast<int16_t>(sheet);
  range_walk_saved(RangeRef{item.first_row, item.last_row, item.first_column, item.last_column,
                            document, id, id},
                   WALK_NON_EMPTY, remove_erased_step, trim_row_step);
}

// A cut or clear that stands removes its cells and objects.
void make_erasure_final(WorksheetDocument *document, int sheet) {
  if (SheetRecord *record = sheet_record_of(document, sheet)) {
    const bool mirrored = document->objects == record->objects;
    free_deleted_objects(&record->objects);
    if (mirrored) document->objects = record->objects;
  }
  for (const SelectionItem *item = &operation_record.saved_selection; item != nullptr;
       item = item->next) {
    if (item->kind == SEL_ITEM_CELLS) remove_cells(document, sheet, *item);
  }
  sheet_shrink_row_table(document, sheet);
}

// Links that no formula used in the last recalculation (the sweep keeps
// them while an operation on their document can still be undone) go with
// their shadow documents.
void drop_edit_links() {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (doc_recalc_phase(d) != 0 || d->links == nullptr) continue;
    bool named = false;
    for (int i = d->link_count - 1; i >= 0; i--) {
      DocLink &link = d->links[i];
      if (link.name != nullptr && link.document != nullptr && (link.flags & DOC_LINK_RECALC_MARK)) {
        doc_free(link.shadow, 1);
        link.shadow = nullptr;
        mem_free_and_null(&link.name);
        mem_free_and_null(&link.path);
        link.document = nullptr;
        link.flags = 0;
      }
      if (link.name != nullptr) named = true;
    }
    if (!named) {
      mem_free_and_null(&d->links);
      d->link_count = 0;
    }
  }
}

bool structural(int kind) {
  return kind == OPREC_INSERT || kind == OPREC_DELETE || kind == OPREC_INSERT_DOWN ||
         kind == OPREC_DELETE_UP;
}

}  // namespace

void oprec_end(int keep_text) {
  OperationRecord &record = operation_record;
  CurrentCellGuard saved_cell;
  if (record.document != nullptr) current_document = record.document;
  if (record.kind == OPREC_TEXT_EDIT) {
    if (keep_text == 0) return;
    object_window_hooks.release_text_edit();
  } else if ((record.kind == OPREC_CUT || record.kind == OPREC_CLEAR) && record.done == 0 &&
             record.document != nullptr) {
    make_erasure_final(record.document, record.sheet);
  } else if (record.kind == OPREC_ENTRY) {
    entry_release_held(record.document);
  } else if (structural(record.kind) && record.done == 0 && recalc_switches.pending == 0) {
    drop_edit_links();
  }
  saved_cell.restore();
  list_free_all(&record.saved_selection);
  record.saved_selection = SelectionItem{};
  WorksheetDocument *undo = record.undo_document;
  record.undo_document = nullptr;
  doc_free(undo, 1);
  undo_free_saved_formulas();
  undo_record_cut_source = nullptr;
  record.done = 0;
  record.kind = OPREC_NONE;
  record.document = nullptr;
  record.window = nullptr;
  record.hold = 1;
  doc_autosave_hooks.save_due(1);
}

void oprec_forget_document(WorksheetDocument *document) {
  OperationRecord &record = operation_record;
  if (document == nullptr || record.document != document) return;
  oprec_end(0);
  if (record.kind != OPREC_TEXT_EDIT) return;
  list_free_all(&record.saved_selection);
  record = OperationRecord{};
}
