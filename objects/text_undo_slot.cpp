// Releasing undo records and the slots that hold them.
#include "foundation/memory.h"
#include "objects/text_edit.h"
#include "objects/text_undo.h"
#include "sheet/oprec.h"

namespace {

void free_saved(TextUndoRecord *record) {
  // save_state sets the count before save_styles allocates the array, so after a failed save the
  // count can be positive with no array.
  for (int i = 0; record->saved_styles != nullptr && i < record->saved_style_count; i++) {
    mem_free_and_null(&record->saved_styles[i].font_name);
  }
  mem_free_and_null(&record->saved_styles);
  mem_free_and_null(&record->saved_rulers);
  mem_free_and_null(&record->saved_runs);
  mem_free_and_null(&record->saved_text);
}

void clear_slot(const TextUndoSlot &slot) {
  *slot.owner = nullptr;
  *slot.record = nullptr;
  *slot.label = 0;
}

}  // namespace

void text_free_undo(ControlRecord **owner, TextUndoRecord **record) {
  TextUndoRecord *freed = *record;
  *record = nullptr;
  if (freed != nullptr) {
    if (freed->text_box != nullptr && freed->text_box->undo == freed)
      freed->text_box->undo = nullptr;
    // A slot still holding the record forgets it, so that Undo never
    // reaches a freed record.
    if (freed->slot.record != nullptr && *freed->slot.record == freed) {
      clear_slot(freed->slot);
      // Without `owner`, the operation ends only when the slot still held this record; a half-made
      // record that never reached its slot leaves the operation alone.
      if (owner == nullptr && operation_record.kind == OPREC_TEXT_EDIT) {
        operation_record.kind = OPREC_NONE;
      }
    }
    free_saved(freed);
    mem_free_and_null(&freed);
  }
  // Done even when *record was already null, and whatever kind the operation has.
  if (owner != nullptr) {
    *owner = nullptr;
    operation_record.kind = OPREC_NONE;
  }
}

void text_undo_release_slot(const TextUndoSlot *slot) {
  if (slot->record == nullptr || *slot->record == nullptr) return;
  auto *record = static_cast<TextUndoRecord *>(*slot->record);
  // Only this local pointer is nulled by the call; clear_slot then empties the given slot even if
  // the record names another.
  text_free_undo(slot->owner, &record);
  clear_slot(*slot);
}

// The pointers reach into the list itself, so the slot is valid only while the list exists.
TextUndoSlot text_undo_list_slot(ControlList *list) {
  return TextUndoSlot{&list->undo_owner, &list->undo_record, &list->undo_pending};
}
