// Freeing the page window, apart from making it: freeing takes the
// worksheet window's whole record down, which making and sizing the page
// window do not need.
#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "print/page_window.h"
#include "sheet/current_window.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

void page_window_free(WindowRecord *window) {
  if (window == nullptr) return;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (dev_ops != nullptr && dev_ops->close_port != nullptr) dev_ops->close_port(&window->port);
  if (sheet_current_view_window() == window) sheetwin_make_current(nullptr);
  sheetwin_free(window);
  mem_free_and_null(&tail);
  mem_free_and_null(&window);
}
