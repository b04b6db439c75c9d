// The undo hooks of a window's controls: the control that owns the
// window's undo record undoes or releases it by its type. Only text boxes
// have undo.
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_undo.h"

namespace {

bool text_undo_owner(const ControlList *list) {
  return list->undo_owner != nullptr && list->undo_owner->type == CONTROL_TEXT_BOX;
}

}  // namespace

int ctl_undo(ControlList *list) {
  if (!text_undo_owner(list) || list->undo_record == nullptr) return 0;
  return text_undo_perform(list->undo_owner, static_cast<TextUndoRecord *>(list->undo_record));
}

void ctl_release_undo(ControlList *list) {
  if (text_undo_owner(list)) {
    auto *record = static_cast<TextUndoRecord *>(list->undo_record);
    text_free_undo(&list->undo_owner, &record);
    list->undo_record = record;
  }
  list->undo_pending = 0;
}
