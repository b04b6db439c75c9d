#include "sheet/document.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/worksheet_window.h"

uint16_t sheetwin_display_flags(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr ? tail->view.view_flags : 0;
}
