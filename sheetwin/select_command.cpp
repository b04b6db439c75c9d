// The saved selection of a worksheet window, showing a selection again
// and the names of drawing objects.
#include "sheetwin/select_command.h"

#include "objects/control.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/object_window_hooks.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/repaint.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Set while any worksheet window holds a saved selection.
bool selection_saved_somewhere = false;

// The first worksheet window after `after` (from the first when null) that
// holds a saved selection.
WindowRecord *next_saved(WindowRecord *after) {
  for (WindowRecord *w = win_next(after); w != nullptr; w = win_next(w)) {
    if (sheetwin_has_saved_selection(w)) return w;
  }
  return nullptr;
}

}  // namespace

// A window without a worksheet tail counts as holding nothing, which lets next_saved test every
// registered window.
bool sheetwin_has_saved_selection(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr && tail->sel.saved != 0;
}

// Returns 1 without touching anything when there is no tail or a selection is already saved, so a
// second save never overwrites the first. A nonzero `copy` leaves the live list in place; zero
// moves it aside and leaves an empty one.
int sheetwin_save_selection_temp(WindowRecord *window, int copy) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->sel.saved != 0) return 1;
  SheetSelection &sel = tail->sel;
  if (copy != 0) {
    if (!sel_list_copy(&sel.head, &sel.saved_head)) {
      // `saved` is still 0 here and the live list is intact, so after this cleanup a later call
      // can try again.
      list_free_all(&sel.saved_head);
      sel.saved_head = SelectionItem{};
      return 0;
    }
  } else {
    // The head is held by value, so assigning it hands over the items linked behind it. The live
    // head must then be reset, or both lists would own the same items.
    sel.saved_head = sel.head;
    sel.head = SelectionItem{};
    sel.current = nullptr;
  }
  sheetwin_cell_pointer(window, &sel.saved_pointer[0], &sel.saved_pointer[1]);
  sel.saved = 1;
  selection_saved_somewhere = true;
  // Paints only queue their areas until the selection comes back.
  if (screen_updating[0] != 0) paint_extra_flags |= PAINT_DEFER;
  return 1;
}

WindowRecord *sheetwin_restore_saved_selection(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail != nullptr && tail->sel.saved != 0) {
    SheetSelection &sel = tail->sel;
    // The live list must be freed before its head is overwritten, or its items would be lost.
    list_free_all(&sel.head);
    sel.head = sel.saved_head;
    sel.saved_head = SelectionItem{};
    sel.current = nullptr;
    sel.saved = 0;
    sheetwin_set_cell_pointer(window, sel.saved_pointer[0], sel.saved_pointer[1]);
    current_sheet = tail->shown_sheet;
    if (WorksheetDocument *document = sheetwin_document(window))
      object_window_hooks.rebuild_items(document);
  }
  // The search starts from the first window, so windows before this one count too. Deferred
  // painting ends only when none holds a saved selection.
  WindowRecord *next = next_saved(nullptr);
  if (next == nullptr) {
    paint_extra_flags = static_cast<uint16_t>(paint_extra_flags & ~PAINT_DEFER);
    selection_saved_somewhere = false;
  }
  return next;
}

void restore_all_saved_selections() {
  if (!selection_saved_somewhere) return;
  // Each restore clears one window's saved state and returns the next holder: with A and C saved,
  // restoring A yields C, and restoring C yields null.
  for (WindowRecord *w = next_saved(nullptr); w != nullptr;)
    w = sheetwin_restore_saved_selection(w);
  selection_saved_somewhere = false;
}

void sheetwin_reshow_selection(WindowRecord *window) {
  WorksheetDocument *document = sheetwin_document(window);
  if (document == nullptr) return;
  for (const SelectionItem *item = sheetwin_selection(window); item != nullptr; item = item->next) {
    // Objects and page parts have no cell range to invalidate.
    if (item->kind != SEL_ITEM_CELLS) continue;
    sheetwin_invalidate_selection_range(document, item->first_row, item->last_row,
                                        item->first_column, item->last_column);
  }
}

int object_has_name(const DrawObject *object, const LenString *text) {
  if (text == nullptr) return 0;
  // The name is a string of at most 15 characters in 16 bytes.
  if (object->head_bytes[0] < sizeof object->head_bytes &&
      pstr_compare_nocase(object->head_bytes, text) == 0)
    return 1;
  // `data` depends on the object's type, so the cast pointer is followed only after the type test
  // below.
  const auto *control = static_cast<const ControlRecord *>(object->data);
  if (object->type != OBJECT_CONTROL_HOST || control == nullptr) return 0;
  return (control->label != nullptr && pstr_compare_nocase(control->label, text) == 0) ||
         (control->title != nullptr && pstr_compare_nocase(control->title, text) == 0);
}
