// The text undo of the operation record: a text edit keeps its undo in
// the slot of its worksheet window, else in the controls' slot of the
// active dialog-kind window.
#include "graphics/port.h"
#include "objects/control_list.h"
#include "objects/text_undo.h"
#include "sheet/oprec.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The slot of the record's text edit; the window the text is drawn in
// (the dialog-kind window's) in *port_window, an empty slot without one.
TextUndoSlot operation_slot(WindowRecord **port_window) {
  WindowRecord *window = operation_record.window;
  if (WorksheetWindowTail *tail = sheetwin_tail(window)) {
    *port_window = window;
    return TextUndoSlot{&tail->undo_owner, &tail->undo_record, &tail->undo_pending};
  }
  WindowRecord *dialog = find_window(WIN_SELECT_EVENT_DIALOG);
  *port_window = dialog;
  if (dialog == nullptr) return TextUndoSlot{};
  return text_undo_list_slot(&dialog->controls);
}

}  // namespace

int text_undo_operation_perform() {
  WindowRecord *port_window = nullptr;
  const TextUndoSlot slot = operation_slot(&port_window);
  if (port_window != nullptr) device_set_port(port_window);
  if (slot.owner == nullptr || *slot.owner == nullptr || *slot.record == nullptr) return 0;
  return text_undo_perform(*slot.owner, static_cast<TextUndoRecord *>(*slot.record));
}

void text_undo_operation_release() {
  WindowRecord *port_window = nullptr;
  const TextUndoSlot slot = operation_slot(&port_window);
  if (slot.record != nullptr) text_undo_release_slot(&slot);
}
