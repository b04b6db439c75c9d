/*
 * Each worksheet window carries its own stack of zooms. Pushes store the current port's zoom there
 * and pops restore the stored zooms in reverse order; a window without a worksheet tail is left
 * alone by both.
 */
#include "sheetwin/zoom_stack.h"

#include "graphics/port.h"
#include "sheetwin/worksheet_window.h"

namespace {

constexpr int16_t kActualSize = 100;

int16_t port_zoom() { return current_port != nullptr ? current_port->zoom_percent : kActualSize; }

// Saves the port's zoom; false when the stack is full (the refusal
// counted, so that its pop is matched).
bool save_zoom(ZoomStack *stack) {
  if (stack->depth == ZOOM_STACK_MAX) {
    stack->refused++;
    return false;
  }
  stack->entries[stack->depth++] = port_zoom();
  return true;
}

bool entry_line_edited(const WorksheetWindowTail *tail) {
  const SheetEntryPart &entry = tail->entry;
  // The null test matters: with no active text and no edit line, the two pointers would compare
  // equal.
  return entry.active_text != nullptr && entry.active_text == entry.edit_line;
}

}  // namespace

int zoom_push_actual_size(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || !save_zoom(&tail->zoom_stack)) return 0;
  port_set_zoom(kActualSize);
  return 1;
}

int zoom_push_actual_size_if_entry(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || !save_zoom(&tail->zoom_stack)) return 0;
  // The zoom is saved either way, so the pop stays matched even if editing ends in between.
  if (entry_line_edited(tail)) port_set_zoom(kActualSize);
  return 1;
}

void zoom_pop(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  ZoomStack &stack = tail->zoom_stack;
  // Refused pushes are the innermost, so their pops come first: after two refusals, two pops only
  // count down and the third restores a zoom.
  if (stack.refused > 0) {
    stack.refused--;
    return;
  }
  if (stack.depth == 0) return;
  port_set_zoom(stack.entries[--stack.depth]);
}
