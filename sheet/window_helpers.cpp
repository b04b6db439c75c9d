#include "sheet/window_helpers.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/document.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

WorksheetDocument *front_sheet_document(WindowRecord **window) {
  *window = find_window(WINDOW_KIND_WORKSHEET);
  WorksheetDocument *document = *window != nullptr ? win_document(*window) : nullptr;
  if (document == nullptr) report_error(ERR_NO_DOCUMENT);
  return document;
}

WorksheetDocument *front_sheet_make_current(WindowRecord **window) {
  WorksheetDocument *document = front_sheet_document(window);
  if (document == nullptr) return nullptr;
  current_document = document;
  current_sheet = document->current_sheet;
  return document;
}
