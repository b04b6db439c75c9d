// The current and the front worksheet window: which window's view the
// model works in, kept apart from opening and closing windows so the
// many that only ask for a window's view do not depend on those.
#include "sheet/current_window.h"

#include "sheet/document.h"
#include "sheet/window_kind.h"
#include "sheetwin/handlers.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

WindowRecord *active_sheet_window;

WorksheetWindowTail *sheetwin_tail(const WindowRecord *window) {
  if (window == nullptr || window->kind != WINDOW_KIND_WORKSHEET) return nullptr;
  return static_cast<WorksheetWindowTail *>(window->tail);
}

void sheetwin_make_current(WindowRecord *window) {
  sheet_set_current(window, sheetwin_tail(window));
}

void sheetwin_make_front(WindowRecord *window) { sheet_set_front_view(sheetwin_tail(window)); }

void sheetwin_prepare_view(WindowRecord *window) {
  WorksheetDocument *document = win_document(window);
  sheetwin_make_current(window);
  current_document = document;
  if (document != nullptr) current_sheet = document->current_sheet;
}

void sheet_current_from_front() {
  WindowRecord *front = find_window(0);
  if (front != nullptr) sheetwin_prepare_view(front);
}
