// What the edit line and the reference box show: a cell's text put into
// the edit line or a cell's editor, an in-cell editor mirrored in the edit
// line, the current cell's reference; and the mouse in the active text
// control.
#include <algorithm>
#include <cstring>

#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_link.h"
#include "objects/control_ops.h"
#include "objects/text_caret.h"
#include "objects/text_edit.h"
#include "sheet/document.h"
#include "sheet/reference_text.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/window_registry.h"

namespace {

// Link kind of an in-cell editor: it shows the cell and writes its text.
constexpr int16_t kInCellEditor = CONTROL_LINK_DRIVEN | CONTROL_LINK_WRITES_TEXT;

bool shown(const WindowRecord *window) {
  return (window->flags & WIN_REALIZED) != 0 && (window->flags & (WIN_HIDDEN | WIN_ICONIFIED)) == 0;
}

// Edits draw only in a window on the screen.
ControlDrawHook redraw_of(WindowRecord *window) {
  return shown(window) ? window->controls.draw_hook : nullptr;
}

bool same_text(const TextEditState &a, const TextEditState &b) {
  return a.length == b.length &&
         std::memcmp(text_real_chars(&a), text_real_chars(&b), static_cast<size_t>(a.length)) == 0;
}

// The edit line shows one line of text at the top of a box two buttons
// high. A point below that line goes to the line's middle, so that the
// mouse places the caret where it is across and not at the text's end.
int onto_edit_line(WindowRecord *window, int vertical) {
  const SheetEntryPart *entry = entry_part(window);
  if (entry->active_text != entry->edit_line) return vertical;
  const TextEditState &text = entry->edit_line->text;
  if (text.view_lines == nullptr || text.view_last < 1 || text.text_rect[2] < text.text_rect[0])
    return vertical;
  const ViewLine &last = text.view_lines[text.view_last - 1];
  const int32_t middle = (last.top + text.view_lines[text.view_last].top) / 2;
  const int32_t limit =
      entry_control_rect(window)[0] + text.text_rect[0] + text_twips_to_pixels(middle, true);
  return std::min(vertical, limit);
}

}  // namespace

void entry_set_text(WindowRecord *window, const char *text, ControlRecord *control) {
  SheetEntryPart *entry = entry_part(window);
  if (entry == nullptr || entry->edit_line == nullptr) return;
  ControlList *list = &window->controls;
  if (control == nullptr) {
    control = entry->edit_line;
    if (entry->active_text != nullptr) ctl_set_focus(list, entry->active_text, 0);
  }
  const ControlDrawHook redraw = redraw_of(window);
  TextEditState &edit = control->text;
  if (redraw != nullptr) cursor_push_busy(window);
  text_set_text(&edit, text, static_cast<int32_t>(std::strlen(text)), redraw);
  entry->active_text = control;
  text_set_selection(&edit, 0, edit.length, redraw);
  if (redraw != nullptr) cursor_pop(window);
  edit.flags &= static_cast<uint16_t>(~TEXTF_MODIFIED);
  entry->insertion_state = 0;
  if (control != entry->edit_line) entry_sync_edit_line(window);
}

void entry_sync_edit_line(WindowRecord *window) {
  SheetEntryPart *entry = entry_part(window);
  if (entry == nullptr || entry->edit_line == nullptr) return;
  ControlRecord *active = entry->active_text;
  if (active == nullptr || active == entry->edit_line) return;
  if ((active->link_flags & CONTROL_LINK_CELL) != kInCellEditor) return;
  const ControlDrawHook redraw = redraw_of(window);
  TextEditState &line = entry->edit_line->text;
  const TextEditState &source = active->text;
  if (!same_text(line, source))
    text_set_text(&line, text_real_chars(&source), source.length, redraw);
  text_set_selection(&line, source.sel_start, source.sel_end, redraw);
  line.flags =
      static_cast<uint16_t>((line.flags & ~TEXTF_MODIFIED) | (source.flags & TEXTF_MODIFIED));
}

void entry_set_reference_text(WindowRecord *window, const LenString *text) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  LenString pointer_text[PSTR_MAX_LEN + 2];
  if (text == nullptr) {
    const WorksheetDocument *document = win_document(window);
    const int style = document != nullptr ? document->reference_style : int{REF_STYLE_A1};
    cell_ref_text(pointer_text, REF_TEXT_NO_SHEET, tail->view.pointer_row,
                  tail->view.pointer_column, ENTRY_REF_WITH_SHEET, style);
    text = pointer_text;
  }
  // The reference is on the sheet the window shows now; while a formula
  // points into another sheet no reference is shown and the entry's sheet
  // stays.
  LenString *stored = tail->entry.reference_text;
  if (pstr_compare(stored, text) == 0 && tail->layout.reference_sheet == tail->shown_sheet) return;
  tail->layout.reference_sheet = tail->shown_sheet;
  std::memcpy(stored, text, text[0] + 1u);
  stored[stored[0] + 1] = 0;
  if (screen_updating[0] == 0 || !shown(window)) return;
  if ((tail->view.view_flags & VIEW_EDIT_BAR_HIDDEN) != 0) return;
  device_set_port(window);
  const int32_t *box = tail->layout.reference_box;
  if (update_ops != nullptr && update_ops->needs_paint != nullptr &&
      update_ops->needs_paint(box[0], box[1], box[2], box[3])) {
    update_ops->invalidate(box[0], box[1], box[2], box[3]);
    return;
  }
  entrybar_draw(window, -1, -1);
}

// The mouse in the active text control

void entry_mouse_press(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  SheetEntryPart *entry = entry_part(window);
  if (entry == nullptr || entry->active_text == nullptr) return;
  ControlList *list = &window->controls;
  if (list->focus_text != nullptr && list->focus_text != entry->active_text)
    ctl_set_focus(list, list->focus_text, 0);
  if (!entry_in_progress(window) && !entry_start(window)) return;
  ScriptObject *held = entry->held_script;
  ctl_mouse_press(list, entry->active_text, entry_control_rect(window),
                  onto_edit_line(window, vertical), horizontal, modifiers);
  entry->held_script = held;
}

void entry_edit_at_end(WindowRecord *window) {
  SheetEntryPart *entry = entry_part(window);
  if (entry == nullptr || entry->active_text == nullptr) return;
  ControlList *list = &window->controls;
  if (list->focus_text != nullptr && list->focus_text != entry->active_text)
    ctl_set_focus(list, list->focus_text, 0);
  if (!entry_in_progress(window) && !entry_start(window)) return;
  TextEditState *text = &entry->active_text->text;
  text_set_selection(text, text->length, text->length, list->draw_hook);
  entry_sync_edit_line(window);
}

void entry_mouse_drag(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  SheetEntryPart *entry = entry_part(window);
  if (entry == nullptr) return;
  ScriptObject *held = entry->held_script;
  ctl_mouse_drag(&window->controls, entry_control_rect(window), onto_edit_line(window, vertical),
                 horizontal, modifiers);
  entry->held_script = held;
}

void entry_mouse_release(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  SheetEntryPart *entry = entry_part(window);
  if (entry == nullptr) return;
  ScriptObject *held = entry->held_script;
  ctl_mouse_release(&window->controls, entry_control_rect(window), onto_edit_line(window, vertical),
                    horizontal, modifiers);
  entry->held_script = held;
}
