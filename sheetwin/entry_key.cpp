// Keys for the entry: starting an entry with the first typed key,
// committing or simply ending it on Return, Enter and Tab and moving on,
// cancelling it on Escape, running its text as a script line, and clearing
// the selection with Backspace and Delete while nothing is typed.
#include <string>

#include "foundation/product_record.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "objects/object_mouse.h"
#include "script/run_script.h"
#include "script/script_settings_word.h"
#include "sheet/document.h"
#include "sheet/repaint.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/selection.h"
#include "sheetwin/show_current_cell.h"
#include "sheetwin/window_events.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Core message of the statement that clears the selection (Backspace);
// Delete adds the Delete offset preference to it.
constexpr int kClearMessage = 1248;
// Window events: the start of an entry in a cell that asks for it, the
// commit.
constexpr int kEventEntryStart = 15;
// Move codes of the typing key: the pointer in view, nothing committed.
constexpr int kShowPointerFlags = MOVEF_KEEP_ENTRY | MOVEF_NO_ENTRY_SHOW;

bool ends_entry(int key) {
  return key == ENTRY_KEY_RETURN || key == ENTRY_KEY_ENTER || key == ENTRY_KEY_TAB;
}

// Backspace and Delete with nothing typed run the clear statement.
bool clear_selection_key(WindowRecord *window, int key) {
  if (key != ENTRY_KEY_BACKSPACE && key != ENTRY_KEY_DELETE) return false;
  if (window->controls.focus_text != nullptr) return false;
  const int offset = key == ENTRY_KEY_DELETE ? product_record.entry_options[2] : 0;
  run_script_message(kClearMessage + offset);
  update_sheet_windows(0);
  return true;
}

// Typing: the key goes to the active text control, an entry started
// first.
int type_key(WindowRecord *window, int key, int modifiers, int from_keyboard) {
  if (!entry_in_progress(window) && !entry_start(window)) return 0;
  if (from_keyboard != 0) {
    sheetwin_move_cell_pointer(window, MOVE_TO, kShowPointerFlags, current_row, current_column,
                               current_row, current_column);
    if (!entry_window_alive(window)) return 1;
    device_set_port(window);
  }
  ctl_key(&window->controls, entry_control_rect(window), key, modifiers);
  return 1;
}

void cancel_entry(WindowRecord *window, int key, int modifiers) {
  if (entry_defer_to_origin(key, modifiers)) return;
  SheetEntryPart *entry = entry_part(window);
  if (entry_sum_box_shown != 0) {
    pointer_box_show(window, 0);
    entry_sum_box_shown = 0;
  }
  entry->held_script = nullptr;
  ControlRecord *active = entry->active_text;
  if (active != nullptr) ctl_set_focus(&window->controls, active, 0);
  if (active != nullptr && active != entry->edit_line) {
    sheetwin_clear_selection(current_sheet_window);
    entry_finish_control(active);
  }
  sheetwin_show_current_cell(window, 1, entry->edit_line);
}

// Control with Return or Enter: the text runs as a script line; a line
// that fails comes back into the control, modified, to be corrected.
int run_line(WindowRecord *window, int key, int modifiers) {
  if (entry_defer_to_origin(key, modifiers)) return 1;
  SheetEntryPart *entry = entry_part(window);
  ControlRecord *control = entry->active_text;
  if (control == nullptr) return 1;
  entry->held_script = nullptr;
  const std::string line(text_real_chars(&control->text),
                         static_cast<size_t>(control->text.length));
  ctl_set_focus(&window->controls, control, 0);
  sheetwin_show_current_cell(window, 1, entry->edit_line);
  const int succeeded = run_script_text(line.c_str());
  update_sheet_windows(0);
  // The script may have closed the window and its controls with it.
  if (!entry_window_alive(window)) return 1;
  if (current_sheet_window != window || succeeded != 0) {
    entry_finish_control(control);
    return 1;
  }
  entry_set_text(window, line.c_str(), control == entry->edit_line ? nullptr : control);
  control->text.flags |= TEXTF_MODIFIED;
  ctl_set_focus(&window->controls, control, 1);
  entry_sync_edit_line(window);
  return 1;
}

// Return, Enter or Tab: the entry in progress ends, committed when its
// text changed, and the pointer moves on.
int end_entry_key(WindowRecord *window, int key, int modifiers, int from_keyboard) {
  if (entry_in_progress(window)) {
    const ControlRecord *active = entry_part(window)->active_text;
    if ((active->text.flags & TEXTF_MODIFIED) == 0) {
      entry_end_plainly(window, key, modifiers);
    } else {
      const EntryCommit done = entry_commit(window, key, modifiers);
      if (done == ENTRY_COMMIT_FAILED) return 0;
      if (done == ENTRY_COMMIT_DEFERRED) return 1;
    }
  }
  if (entry_window_alive(window)) entry_move_after(window, key, modifiers, from_keyboard);
  return 1;
}

}  // namespace

bool entry_start(WindowRecord *window) {
  SheetEntryPart *entry = entry_part(window);
  WorksheetDocument *document = win_document(window);
  entry->held_script = document != nullptr ? document->script : nullptr;
  if (entry->held_script != nullptr &&
      (entry_cell_style_bits(document, current_sheet, current_row, current_column) &
       STYLE_ENTRY_EVENT) != 0 &&
      !script_fire_window_event(kEventEntryStart, window, nullptr, nullptr, nullptr, nullptr)) {
    if (entry_window_alive(window))
      entry->held_script = nullptr;
    else
      sheet_current_from_front();
    return false;
  }
  ControlRecord *active = entry->active_text;
  ctl_set_focus(&window->controls, active, 1);
  const ObjectItem *host = objlist_find_control_host(active);
  const int32_t *place = host != nullptr ? host->frame : sheetwin_tail(window)->layout.edit_text;
  for (int i = 0; i < 4; i++) entry->control_rect[i] = place[i];
  entry_sync_edit_line(window);
  return true;
}

void entry_end_plainly(WindowRecord *window, int key, int modifiers) {
  SheetEntryPart *entry = entry_part(window);
  ControlRecord *active = entry->active_text;
  entry->held_script = nullptr;
  ctl_set_focus(&window->controls, active, 0);
  entry_finish_control(active);
  if (key == ENTRY_KEY_TAB && active != entry->edit_line)
    sheetctl_tab_focus(active, key, modifiers);
}

bool entry_defer_to_origin(int key, int modifiers) {
  PointingOrigin &origin = entry_pointing_origin;
  if (origin.window == nullptr) return false;
  origin.end_key = static_cast<int16_t>(key);
  origin.end_modifiers = static_cast<int16_t>(modifiers);
  win_bring_to_front(origin.window);
  return true;
}

void entry_finish_control(ControlRecord *control) {
  if (control == nullptr) return;
  if (current_sheet_window != nullptr && control == sheetwin_entry_line(current_sheet_window))
    return;
  ControlDrawHook notifier =
      current_sheet_window != nullptr ? current_sheet_window->controls.draw_hook : nullptr;
  ctl_update_from_linked_cell(control, notifier);
  if ((control->link_flags & CONTROL_LINK_DRIVEN) != 0) return;
  ControlRecord *saved = sheetctl_in_progress;
  sheetctl_in_progress = control;
  ctl_store_to_linked_cell(control);
  sheetctl_in_progress = saved;
  update_sheet_windows(0);
}

int entry_key(WindowRecord *window, int key, int modifiers, int from_keyboard) {
  SheetEntryPart *entry = entry_part(window);
  if (entry == nullptr || entry->edit_line == nullptr) return 1;
  device_set_port(window);
  entry->insertion_state = 0;
  if (clear_selection_key(window, key)) return 1;
  if ((modifiers & ENTRY_MOD_CONTROL) == 0) {
    if (ends_entry(key) && (modifiers & ENTRY_MOD_EXTRA) == 0)
      return end_entry_key(window, key, modifiers, from_keyboard);
    if (key == ENTRY_KEY_ESCAPE) {
      cancel_entry(window, key, modifiers);
      return 1;
    }
    return type_key(window, key, modifiers, from_keyboard);
  }
  const bool runs = (key == ENTRY_KEY_RETURN || key == ENTRY_KEY_ENTER) &&
                    (script_settings_word & SCRIPT_SETTINGS_RUN_ENTRY_LINE) != 0;
  return runs ? run_line(window, key, modifiers) : 1;
}
