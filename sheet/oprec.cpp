/*
 * Keeps what undo needs to know about the last operation: its place, and a copy of the affected
 * cells. The copying functions fill undo_document and saved_selection, while oprec_begin sets the
 * other fields and leaves those two alone, so a copy can be taken before the record is opened. The
 * copy is made from the front window's selection. The modified flag is brought up to date
 * separately, from text controls and script windows.
 */
#include "sheet/oprec.h"

#include "script/script_window.h"
#include "sheet/clipboard.h"
#include "sheet/control_record.h"
#include "sheet/current_cell.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/row_table.h"
#include "sheet/sheet_view.h"

OperationRecord operation_record{};

namespace {

const LenString UNDO_DOCUMENT_NAME[] = "\x06UNDOWS";

}  // namespace

// Opening

void oprec_begin(int kind) {
  // The sign picks the binding: 8 records kind 8 with document and window, -8 records kind 8 with
  // neither.
  if (kind > 0) {
    operation_record.document = current_document;
    const SheetView *front = sheet_front_view();
    operation_record.window = front != nullptr ? front->window : nullptr;
    operation_record.sheet = front != nullptr ? front->shown_sheet : current_sheet;
    operation_record.kind = static_cast<int16_t>(kind);
  } else {
    operation_record.kind = static_cast<int16_t>(-kind);
    operation_record.window = nullptr;
    operation_record.document = nullptr;
    operation_record.sheet = current_sheet;
  }
  operation_record.done = 0;
  operation_record.hold = 0;
  operation_record.row = current_row;
  operation_record.column = current_column;
}

int undo_save_selection() {
  return clipboard_copy_selection(&operation_record.undo_document,
                                  &operation_record.saved_selection, UNDO_DOCUMENT_NAME);
}

int undo_save_block(const SheetBounds &cover) {
  SheetView *front = sheet_front_view();
  if (front == nullptr) return 0;
  SelectionItem *selection = &front->sel.head;
  // Holds the head item by value, so writing it back restores the selection whether or not the
  // copy succeeded.
  const SelectionItem kept = *selection;
  SelectionItem stand_in{};
  stand_in.kind = SEL_ITEM_CELLS;
  stand_in.first_row = cover.first_row;
  stand_in.last_row = cover.last_row;
  stand_in.first_column = cover.first_column;
  stand_in.last_column = cover.last_column;
  *selection = stand_in;
  const int saved = undo_save_selection();
  *selection = kept;
  return saved;
}

void oprec_begin_block(int kind, WorksheetDocument *document, const SheetBounds &cover) {
  const SheetView *front = sheet_front_view();
  if (front == nullptr || document == nullptr || front->shown_sheet != document->current_sheet)
    return;
  // The copy comes from the front window's document, made current for
  // it: kept only when that is `document`.
  bool kept = false;
  {
    // The inner block ends the guard before oprec_begin reads the current cell.
    CurrentCellGuard cell;
    kept = undo_save_block(cover) && current_document == document;
  }
  if (kept) {
    oprec_begin(kind);
    return;
  }
  // A rejected copy is dropped and both fields emptied, so nothing later uses or frees it again.
  list_free_all(&operation_record.saved_selection);
  operation_record.saved_selection = SelectionItem{};
  doc_free(operation_record.undo_document, 1);
  operation_record.undo_document = nullptr;
}

// Document state

int doc_update_modified(WorksheetDocument *document, int set) {
  const SheetRecord *record = sheet_record_of(document, document->current_sheet);
  for (DrawObject *object = record != nullptr ? record->objects : nullptr; object != nullptr;
       object = object->next) {
    auto *control = static_cast<ControlRecord *>(object->data);
    if (object->type != OBJECT_CONTROL_HOST || control == nullptr) continue;
    if (control->type != CONTROL_TEXT_BOX || !(control->flags & CONTROL_CHANGED)) continue;
    document->modified = static_cast<int16_t>(set);
    // Clearing the mark makes each edit count once.
    control->flags &= static_cast<uint16_t>(~CONTROL_CHANGED);
  }
  // Script windows are asked only while the flag is still 0.
  if (set != 0 && document->modified == 0 && scriptwin_document_modified(document, set))
    document->modified = 1;
  // Needed because the loop writes the flag only when it meets a changed text box.
  if (set == 0) document->modified = 0;
  return document->modified;
}
