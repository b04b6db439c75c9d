// The worksheet window's character key (slot 11) and its view scroll
// (slot 2). Keys go to the focused sheet control, or to the in-cell
// entry; Escape and the other characters end a keyboard selection mode.
#include "sheetwin/keys.h"

#include "objects/control_ops.h"
#include "objects/object_mouse.h"
#include "objects/text_edit.h"
#include "objects/textbox_draw.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/keyptr_impl.h"
#include "sheetwin/keys_impl.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

int16_t key_select_mode;

namespace {

// Removes the reference that pointing inserted last: the characters just
// before the caret that it took.
void drop_inserted_reference(WindowRecord *window, WorksheetWindowTail *tail) {
  SheetEntryPart &entry = tail->entry;
  TextEditState *text = entry.edit_line != nullptr ? textbox_text(entry.edit_line) : nullptr;
  if (text != nullptr) {
    const int32_t caret = text->sel_start;
    const int32_t start = caret - entry.inserted_reference[0];
    if (start >= 0) text_replace_range(text, start, caret, "", 0, 0, window->controls.draw_hook);
    entry_sync_edit_line(window);
  }
  entry.inserted_reference[0] = 0;
  entry.insertion_state = 0;
}

// Escape in a keyboard selection mode: pointing loses its range and the
// reference it inserted; a plain extension collapses.
void escape_mode(WindowRecord *window, WorksheetWindowTail *tail, bool pointing) {
  const int mode = key_select_mode;
  if ((mode & 3) == KEY_MODE_EXTEND || (mode & KEY_MODE_SHIFT_STARTED) != 0 || pointing) {
    if (pointing) {
      sheetwin_move_cell_pointer(window, 0, SHEETWIN_MOVE_KEEP_ENTRY, 0, 0, 0, 0);
      drop_inserted_reference(window, tail);
    } else {
      sheetwin_move_cell_pointer(window, MOVE_EXTEND, 0, 0, 0, 0, 0);
    }
  }
  key_select_mode = 0;
  sheetwin_record_selection();
}

// A key in a keyboard selection mode; true when it was used up.
bool key_in_mode(WindowRecord *window, WorksheetWindowTail *tail, int character) {
  const bool pointing = entry_pointing(window);
  if (character == ENTRY_KEY_ESCAPE) {
    escape_mode(window, tail, pointing);
    return true;
  }
  key_select_mode = 0;
  if ((character == ENTRY_KEY_RETURN || character == ENTRY_KEY_ENTER) && pointing) {
    sheetwin_move_cell_pointer(window, 0, SHEETWIN_MOVE_KEEP_ENTRY, 0, 0, 0, 0);
    tail->entry.insertion_state = tail->entry.inserted_reference[0];
    tail->entry.inserted_reference[0] = 0;
    return true;
  }
  if (!pointing) sheetwin_record_selection();
  return false;
}

}  // namespace

// Where the focused control lies: its host's frame, else its place in the
// window's control list.
bool keys_control_rect(WindowRecord *window, ControlRecord *control, int32_t rect[4]) {
  ObjectItem *host = objlist_find_control_host(control);
  if (host == nullptr && sheetwin_scroll_to_control_object(control) != 0)
    host = objlist_find_control_host(control);
  if (host != nullptr) {
    for (int i = 0; i < 4; i++) rect[i] = host->frame[i];
    return true;
  }
  for (const ControlNode *node = window->controls.first; node != nullptr; node = node->next) {
    if (node->control != control) continue;
    for (int i = 0; i < 4; i++) rect[i] = node->rect[i];
    return true;
  }
  return false;
}

void sheetwin_key(WindowRecord *window, int character, int modifiers) {
  keyptr_make_current(window);
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  if (key_select_mode != 0 && key_in_mode(window, tail, character)) return;
  ControlRecord *focus = window->controls.focus;
  if (focus != nullptr && focus != tail->entry.edit_line) {
    int32_t rect[4];
    if (!keys_control_rect(window, focus, rect)) return;
    uint8_t saved[4];
    keyptr_text_push(window, saved, false);
    ctl_key(&window->controls, rect, character, modifiers);
    if (keyptr_still_sheet(window)) keyptr_text_pop(window, saved);
    return;
  }
  entry_key(window, character, modifiers, 1);
  const bool moves =
      character == ENTRY_KEY_RETURN || character == ENTRY_KEY_ENTER || character == ENTRY_KEY_TAB;
  if (moves && (modifiers & KP_CONTROL) == 0 && keyptr_still_sheet(window))
    keyptr_record_unless_pointing(window);
}

void sheetwin_scroll_input(WindowRecord *window, int code, int value) {
  keyptr_make_current(window);
  sheetwin_scroll_view(window, code, value);
}
