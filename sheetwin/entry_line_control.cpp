// The edit line of a worksheet window: a single-line text box in the
// window's control list, made and freed with the window, drawn where the
// layout puts it in the edit bar, and the window's text controls as the
// rest of the program asks for them.
#include <cstring>

#include "foundation/memory.h"
#include "foundation/precondition.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "objects/text_edit.h"
#include "objects/textbox_draw.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

SheetEntryPart *entry_part(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr ? &tail->entry : nullptr;
}

bool entry_in_progress(WindowRecord *window) {
  const SheetEntryPart *entry = entry_part(window);
  return entry != nullptr && entry->active_text != nullptr &&
         window->controls.focus_text == entry->active_text;
}

bool entry_window_alive(const WindowRecord *window) { return is_window_of_type(window, -1); }

uint16_t entry_cell_style_bits(const WorksheetDocument *document, int sheet, int row, int column) {
  PRECONDITION(document != nullptr, 0);
  if (document->formats == nullptr) return 0;
  cell_lookup(document, sheet, row, column);
  const uint16_t style = cell_lookup_state.image.style;
  return style < document->format_count ? document->formats[style].style_bits : 0;
}

const int32_t *entry_control_rect(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail->entry.control_rect;
}

int entry_create_edit_line(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return 0;
  const WorksheetDocument *document = win_document(window);
  const TextStyle font = control_font_from_spec(document->heading_font);
  ControlRecord *line = create_text_box(nullptr, &font);
  if (line == nullptr) return 0;
  // One line that scrolls sideways; never selected whole when it loses
  // the focus, so the caret stays where the user left it.
  line->text.flags |= TEXTF_NO_WRAP | TEXTF_ENTRY_LINE;
  const int32_t nowhere[4] = {};
  if (!ctl_add(window, line, nowhere)) {
    control_free(&line);
    return 0;
  }
  // The window's own: deleting the selected controls leaves it.
  ControlNode *node = ctl_find_by_control(window, line);
  node->flags = static_cast<int16_t>((node->flags | NODE_KEPT) & ~NODE_SELECTED);
  window->controls.draw_hook = sheetctl_run_in_windows;
  tail->entry.edit_line = line;
  tail->entry.active_text = line;
  tail->entry.last_button = -2;
  tail->entry.button_under = -2;
  return 1;
}

// The window's control list goes with it: the edit line and whatever else
// was placed in it.
void sheetwin_free_entry_textbox(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  ControlList *list = &window->controls;
  list->focus = list->focus_text = list->active = list->pressed = nullptr;
  while (ControlNode *node = list->first) {
    ControlRecord *control = node->control;
    ctl_destroy(list, &control);
    if (list->first == node) break;  // refused while it draws: left to the process
  }
  tail->entry.edit_line = tail->entry.active_text = nullptr;
  if (entry_pointing_origin.window == window) entry_pointing_origin.window = nullptr;
}

// The edit line lies at the layout's edit text rectangle.
void entry_draw_edit_line(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->entry.edit_line == nullptr) return;
  const int32_t *r = tail->layout.edit_text;
  const int32_t rects[2][4] = {{r[0], r[1], r[2], r[3]}, {r[0], r[1], r[2], r[3]}};
  ctl_run_in_port(textbox_draw_at, window, tail->entry.edit_line, rects);
}

// The window's text controls as the program asks for them

ControlRecord *sheetwin_entry_line(WindowRecord *window) {
  const SheetEntryPart *entry = entry_part(window);
  return entry != nullptr ? entry->edit_line : nullptr;
}

bool sheetwin_entry_line_active(WindowRecord *window) {
  const SheetEntryPart *entry = entry_part(window);
  return entry == nullptr || entry->active_text == entry->edit_line;
}

void *sheetwin_entry_text(WindowRecord *window) {
  ControlRecord *line = sheetwin_entry_line(window);
  return line != nullptr ? &line->text : nullptr;
}

// The pending-entry marker is the insertion state: showing a cell clears
// it, and those who show a cell in passing keep it.
int16_t sheetwin_swap_pending_entry(WindowRecord *window, int16_t marker) {
  SheetEntryPart *entry = entry_part(window);
  if (entry == nullptr) return 0;
  const int16_t before = entry->insertion_state;
  entry->insertion_state = marker;
  return before;
}

bool sheetwin_editing_formula(WindowRecord *window) {
  const SheetEntryPart *entry = entry_part(window);
  if (entry == nullptr || entry->edit_line == nullptr || !entry_in_progress(window)) return false;
  const TextEditState &text = entry->active_text->text;
  return text.length > 0 && text_real_chars(&text)[0] == '=';
}
