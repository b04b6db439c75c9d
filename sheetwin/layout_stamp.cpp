// The layout stamps of a document's worksheet windows, moved on together
// when the document's layout changes under them.
#include "sheetwin/sheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// find_window's selector of the front worksheet window.
constexpr int FRONT_WORKSHEET_WINDOW = 0;

}  // namespace

void sheetwin_bump_layout_stamp(WorksheetDocument *document) {
  WindowRecord *front = find_window(FRONT_WORKSHEET_WINDOW);
  int stamp = (front != nullptr ? sheetwin_layout_stamp(front) : 0) + 1;
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    if (sheetwin_document(w) == document) sheetwin_set_layout_stamp(w, stamp);
  }
}
