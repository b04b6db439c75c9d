// Closing a worksheet window: the window leaves the registry and is freed;
// when no other window shows its document, the documents linking to it
// take a last copy of the values they use and the document is freed.
#include "extern/addin_notify.h"
#include "formula/recalc.h"
#include "objects/control_ops.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/listeners.h"
#include "sheet/oprec.h"
#include "sheet/window_helpers.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/view_command.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The cell is edited in place: an entry goes on in a text other than the
// entry line.
bool edited_in_place(WindowRecord *window) {
  return entry_in_progress(window) && !sheetwin_entry_line_active(window);
}

void settle_entry(WindowRecord *window) {
  if (edited_in_place(window)) {
    win_bring_to_front(window);
    return;
  }
  ControlRecord *line = sheetwin_entry_line(window);
  if (line != nullptr && window->controls.focus == line)
    ctl_try_set_focus(&window->controls, line, 0);
}

// The other worksheet windows on the document: their count and the last.
int others_showing(const WorksheetDocument *document, const WindowRecord *window,
                   WindowRecord **last) {
  int count = 0;
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) {
    if (w == window || win_kind(w) != WINDOW_KIND_WORKSHEET || win_document(w) != document)
      continue;
    count++;
    *last = w;
  }
  return count;
}

// Every open document's links to `document` (last to first) take a copy
// of the cells their shadow documents keep; the first failure ends it.
void copy_to_shadows(WorksheetDocument *document) {
  for (WorksheetDocument *other = doc_list; other != nullptr; other = other->next) {
    if (other == document) continue;
    for (int i = other->link_count - 1; i >= 0 && other->links != nullptr; i--) {
      DocLink &link = other->links[i];
      if (link.document != document || link.shadow == nullptr) continue;
      if (other->recalc_pending != 0) recalculate(1);
      if (!doc_copy_named_range_cells(document, link.shadow, 0)) return;
    }
  }
}

void release_document(WorksheetDocument *document) {
  addin_notify_document(doc_name(document));
  listeners_drop_document(document);
  copy_to_shadows(document);
  doc_free(document, 1);
}

}  // namespace

int doc_window_close(WindowRecord *window) {
  settle_entry(window);
  WorksheetDocument *document = win_document(window);
  active_sheet_window = window;
  sheetwin_make_current(window);
  current_document = document;
  oprec_end(1);
  WindowRecord *last_other = nullptr;
  const int others = document != nullptr ? others_showing(document, window, &last_other) : 0;
  // Gone from the registry and freed with its per-sheet views.
  worksheet_window_forget(window);
  if (active_sheet_window == window) active_sheet_window = nullptr;
  if (document != nullptr && others == 0) release_document(document);
  if (others == 1) sheetwin_set_number(last_other, 0);
  sheet_current_from_front();
  return 1;
}
