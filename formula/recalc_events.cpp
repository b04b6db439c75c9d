// Telling a document's script that a recalculation sweep starts (event
// kind 23) and that it has ended (event kind 6), with the worksheet window
// showing the document made current while the handler runs.
#include "formula/recalc_impl.h"
#include "script/event_window_hooks.h"
#include "script/script_events.h"
#include "script/script_object.h"
#include "sheet/current_cell.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/sheet_view.h"
#include "sheet/view_hooks.h"

namespace {

// A handler may close windows and documents.
bool document_open(const WorksheetDocument *document) {
  for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d == document) return true;
  }
  return false;
}

}  // namespace

void recalc_fire_document_event(WorksheetDocument *document, int kind, bool needs_window) {
  const ScriptObject *script = document->script;
  if (script == nullptr || kind < 0 || kind >= SCRIPT_HANDLER_KINDS ||
      script->handler_offsets[kind] == 0) {
    return;
  }
  SheetView *view = view_hooks.front_view_of(document);
  WindowRecord *window = view != nullptr ? view->window : nullptr;
  if (window == nullptr && needs_window) return;
  CurrentViewGuard saved_window;
  CurrentCellGuard saved_cell;

  current_document = document;
  current_sheet = document->current_sheet;
  current_row = 0;
  current_column = 0;
  if (window != nullptr) {
    sheet_set_current(window, view);
    if (view->shown_sheet >= 0) current_sheet = view->shown_sheet;
    current_row = view->view.pointer_row;
    current_column = view->view.pointer_column;
  }
  script_fire_event(document->script, kind, nullptr, window);

  if (saved_window.window == nullptr || script_window_is_open(saved_window.window)) {
    saved_window.restore();
    saved_cell.restore();
    if (!document_open(current_document)) current_document = nullptr;
  } else {
    saved_window.keep();
    saved_cell.keep();
  }
}
