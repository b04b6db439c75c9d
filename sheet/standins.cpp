// The worksheet model's stand-ins, in one place so that later work finds
// them: closing document windows.
#include "formula/standins.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/document.h"
#include "sheet/window_helpers.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

// Windows are registry records only: closing one unregisters it; the
// document goes when no other window shows it and no document links to it.
int doc_window_close(WindowRecord *window) {
  WorksheetDocument *document = win_document(window);
  if (win_kind(window) == WINDOW_KIND_WORKSHEET)
    worksheet_window_forget(window);  // its toolkit side and what it owns too
  else
    win_unregister(window);
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w))
    if (win_document(w) == document) return 1;
  if (document != nullptr && document->referrer_count == 0) doc_free(document, 1);
  return 1;
}
