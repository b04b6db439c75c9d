// Undo of the last operation: the recorded operation is taken back, or
// done again when it was taken back already. Clearing and cutting keep
// the erased cells in their slots, so their undo only clears the erased
// marks; operations that overwrote cells paste the undo document's copy
// back.
#include "sheet/undo.h"

#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/clear_cells.h"
#include "sheet/clip.h"
#include "sheet/clipboard.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/fill.h"
#include "sheet/formula_hooks.h"
#include "sheet/insert_delete.h"
#include "sheet/object_window_hooks.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"
#include "sheet/undo_impl.h"
#include "sheet/user_hooks.h"
#include "sheet/view_hooks.h"

int16_t undo_in_progress = 0;
WorksheetDocument *undo_record_cut_source = nullptr;

namespace {

// The clipboard statement that cuts the selection.
const uint8_t CUT_COMMAND[] = {0};
// Change flags and repaint options of the passes over the selection.
enum : uint16_t { SELECTION_CHANGE = 1408, SELECTION_REPAINT_OLD = 4, SELECTION_REPAINT_NEW = 118 };
// The listener kind told after an undo.
constexpr int UNDONE_NOTIFY_KIND = 3;

int undo_text_edit() {
  if (WindowRecord *window = operation_record.window)
    sheet_set_current(window, sheet_view_of_window(operation_record.document, window));
  const int result = object_window_hooks.undo_text_edit();
  if (result != 0) operation_record.done = !operation_record.done;
  undo_in_progress = 0;
  if (operation_record.window != nullptr && operation_record.document != nullptr)
    operation_record.document->change_counter++;
  return result;
}

// The front view shows the record's cell and saved selection.
void show_recorded_selection(SheetView *front) {
  sheet_set_current(front->window, front);
  user_hooks.place_pointer_box(front, 0);
  front->view.pointer_row = current_row = operation_record.row;
  front->view.pointer_column = current_column = operation_record.column;
  sel_for_each_range(front, nullptr, 0, nullptr, SELECTION_CHANGE, SELECTION_REPAINT_OLD, 0);
  object_window_hooks.draw_handles(0, 1);
  SelectionItem *head = &front->sel.head;
  list_free_all(head);
  sel_list_copy(&operation_record.saved_selection, head);
  front->sel.current = head;
  sel_for_each_range(front, nullptr, 0, nullptr, SELECTION_CHANGE, SELECTION_REPAINT_NEW, 0);
  view_hooks.show_current_cell(front, 0, nullptr);
}

// Walks one rectangle of the record's sheet with `step`.
void walk_record_range(const SelectionItem &item, RangeWalkFn step) {
  range_walk_saved(
      RangeRef{item.first_row, item.last_row, item.first_column, item.last_column,
               operation_record.document, operation_record.sheet, operation_record.sheet},
      WALK_NON_EMPTY, step, nullptr);
}

// Kind 3 taken back: the erased cells and the deleted objects return.
void unerase_selection() {
  for (SelectionItem *item = &operation_record.saved_selection; item != nullptr;
       item = item->next) {
    if (item->kind == SEL_ITEM_CELLS) walk_record_range(*item, undo_unerase_step);
    auto *object = static_cast<DrawObject *>(item->object);
    if ((item->kind == SEL_ITEM_OBJECT || item->kind == SEL_ITEM_CONTROL_TEXT) && object != nullptr)
      object->type &= static_cast<uint16_t>(~OBJECT_DELETED);
  }
  object_window_hooks.rebuild_items(operation_record.document);
  object_window_hooks.invalidate_selected(1);
}

// The cell counts follow a slot whose content changed between empty and
// not empty.
void recount_cell(WorksheetDocument *document, int sheet, uint8_t before, uint8_t after) {
  const int by = (after != 0) - (before != 0);
  document->cell_count += by;
  if (sheet >= 0 && sheet < document->sheet_index_count)
    document->sheet_index[sheet].cell_count += by;
}

// Kind 8: the entered cell and the content it had swap places.
int swap_entry() {
  WorksheetDocument *document = operation_record.document;
  const int sheet = document->current_sheet;
  const int row = operation_record.row;
  const int column = operation_record.column;
  // Only the content the entry still holds can go back.
  if (entry_previous_document != document) return 0;
  if (!cell_make_room(document, sheet, row, column, column)) return 0;
  CellSlot *slot = cell_store_state.slot;
  CellImage present{};
  cell_unpack(slot, &present);
  CellImage previous = entry_previous_image;
  // Who depends on the cell is the slot's, not the content's.
  previous.link_flags = present.link_flags;
  previous.dep_link = present.dep_link;
  formula_hooks->unregister_cell_at(document, &present, sheet, row, column);
  cell_pack(&previous, slot);
  recount_cell(document, sheet, present.state, previous.state);
  formula_hooks->register_cell(document, slot, sheet, row, column);
  slot = cell_slot_find(document, sheet, row, column);
  if (slot != nullptr && formula_hooks->change_needs_recalc(document, slot->link_flags,
                                                            slot->dep_link, sheet, row, column))
    formula_hooks->mark_dirty(document, slot, sheet, row, column);
  entry_previous_image = present;
  entry_previous_document = document;
  entry_previous_sheet = static_cast<int16_t>(sheet);
  return 1;
}

// Kinds 6, 7, 9 and 10: the edit runs the other way (or again); a
// deletion taken back gets back what it destroyed.
int redo_insert_delete(int kind, int done) {
  const bool deletion = kind == OPREC_DELETE || kind == OPREC_DELETE_UP;
  const bool down = kind == OPREC_INSERT_DOWN || kind == OPREC_DELETE_UP;
  const InsertDeleteEdit edit = insert_delete_last;
  if (edit.document == nullptr) return 0;
  current_document = edit.document;
  const int insert = deletion != (done != 0);
  if (!sheet_insert_delete(edit.rows, edit.columns, edit.document, edit.sheets, insert, down))
    return 0;
  if (deletion && done == 0) undo_restore_deletion(&edit);
  return 1;
}

// An analysis's results and the cells they replaced change places: the
// undo document takes what the recorded block shows now and gives back
// what it kept, so that redo is the same swap.
int swap_block() {
  OperationRecord &record = operation_record;
  WorksheetDocument *kept = record.undo_document;
  SelectionItem kept_block = record.saved_selection;
  record.undo_document = nullptr;
  record.saved_selection = SelectionItem{};
  if (!undo_save_selection()) {
    record.undo_document = kept;
    record.saved_selection = kept_block;
    return 0;
  }
  const int result = clipboard_paste_into_selection(kept, &kept_block, nullptr);
  list_free_all(&kept_block);
  doc_free(kept, 1);
  return result;
}

// Undoes or redoes the record's kind (any but the text edit); a redone
// cut finishes at once.
int run_kind(int kind, int done, bool *finished) {
  switch (kind) {
    case OPREC_CUT:
      if (done != 0) {
        oprec_end(0);
        clipboard_command(CUT_COMMAND);
        *finished = true;
        return 1;
      }
      clip_discard_private_copy();
      clip_release();
      unerase_selection();
      return 1;
    case OPREC_CLEAR:
      if (done != 0) return sheet_clear_selection();
      unerase_selection();
      return 1;
    case OPREC_PASTE:
      if (done != 0) return clipboard_paste(clipboard_last_paste_type);
      undo_paste_back();
      undo_restore_saved_formulas();
      clipboard_cut_source = undo_record_cut_source;
      undo_record_cut_source = nullptr;
      return 1;
    case OPREC_FILL_RIGHT:
    case OPREC_FILL_DOWN:
      if (done != 0) return sheet_fill_selection(kind == OPREC_FILL_DOWN);
      return undo_paste_back();
    case OPREC_ENTRY:
      return swap_entry();
    case OPREC_ANALYSIS:
      return swap_block();
    case OPREC_INSERT:
    case OPREC_DELETE:
    case OPREC_INSERT_DOWN:
    case OPREC_DELETE_UP:
      return redo_insert_delete(kind, done);
    default:
      return 1;
  }
}

// The undo is over; the front window hears of it, and its pointer's box
// stands around the cell the undo left the pointer on.
void tell_front_window() {
  undo_in_progress = 0;
  if (SheetView *front = sheet_front_view()) {
    sel_for_each_range(front, nullptr, 0, nullptr, 0, 0, UNDONE_NOTIFY_KIND);
    user_hooks.place_pointer_box(front, 1);
  }
}

}  // namespace

int undo_command() {
  OperationRecord &record = operation_record;
  undo_in_progress = record.done == 0 ? 1 : 0;
  if (record.kind == OPREC_TEXT_EDIT) return undo_text_edit();
  int result = 1;
  if (record.kind != OPREC_NONE && record.document != nullptr) {
    if (SheetView *front = sheet_front_view()) show_recorded_selection(front);
    bool finished = false;
    result = run_kind(record.kind, record.done, &finished);
    if (finished) {
      tell_front_window();
      return 1;
    }
    if (result == 1) {
      record.done = !record.done;
      // Cells the undo emptied give their rows back, so that the used
      // area (what prints and saves) is again what it was.
      sheet_trim_rows(record.document, record.document->current_sheet);
    }
    record.document->change_counter++;
  }
  tell_front_window();
  return result;
}

int undo_paste_back() {
  return clipboard_paste_into_selection(operation_record.undo_document,
                                        &operation_record.saved_selection, nullptr);
}

int undo_unerase_step() {
  CellSlot *slot = range_iter.slot;
  if (!(slot->state & CELL_ERASED)) return 1;
  WorksheetDocument *document = range_iter.range.document;
  const int sheet = range_iter.sheet;
  const int row = range_iter.row;
  const int column = range_iter.column;
  slot->state &= static_cast<uint8_t>(~CELL_ERASED);
  formula_hooks->register_cell(document, slot, sheet, row, column);
  slot = cell_slot_find(document, sheet, row, column);
  if (slot != nullptr && formula_hooks->change_needs_recalc(document, slot->link_flags,
                                                            slot->dep_link, sheet, row, column))
    formula_hooks->mark_dirty(document, slot, sheet, row, column);
  return 1;
}
