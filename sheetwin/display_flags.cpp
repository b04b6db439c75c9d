/*
 * Turns a window's view flags into the four text-drawing bytes; a window without a worksheet tail
 * gives flags 0 and so the bytes 1, 1, 0, 0.
 */
#include "sheet/document.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/worksheet_window.h"

uint16_t sheetwin_display_flags(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr ? tail->view.view_flags : 0;
}

void sheetwin_text_drawing_bytes(WindowRecord *window, uint8_t bytes[4]) {
  const uint16_t flags = sheetwin_display_flags(window);
  bytes[0] = (flags & 0x2) ? 2 : 1;
  bytes[1] = 1;
  bytes[2] = bytes[3] = (flags & 0x4) ? 1 : 0;
}
