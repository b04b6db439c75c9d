// Text selections of the selection statement. Script editors and dialogs
// have no cells: SELECT ALL takes their text, and the type that clears
// the named page setup shows the kept selection again.
#include "sheetwin/select_text.h"

#include "foundation/errors.h"
#include "objects/control.h"
#include "objects/text_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/page_setup.h"
#include "sheetwin/script_editor.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// These are type codes of the selection statement; select_text_target tests for no others.
constexpr uint8_t kSelectAll = 0;
constexpr uint8_t kKeptSelection = 7;
constexpr uint8_t kSelectWindow = 9;

// The focused text box of the window, or null.
ControlRecord *focused_text(WindowRecord *window) {
  // A null window gives a null box, so the result of a failed window lookup can be passed straight
  // in.
  ControlRecord *focus = window != nullptr ? window->controls.focus : nullptr;
  return focus != nullptr && focus->type == CONTROL_TEXT_BOX ? focus : nullptr;
}

// The window must exist, since its draw hook is read here.
void select_span(WindowRecord *window, ControlRecord *box, int32_t start, int32_t end) {
  text_set_selection(&box->text, start, end, window->controls.draw_hook);
}

int select_in_editor(WindowRecord *editor, uint8_t type) {
  ControlRecord *box = scriptwin_text_box(editor);
  // An editor without a text box still ends the statement as done, so the caller tries nothing
  // else.
  if (box == nullptr) return 1;
  if (type == kKeptSelection) {
    page_setup_clear_named(editor);
    // The box's own ends go back in, so a selection from 3 to 8 stays 3 to 8.
    select_span(editor, box, box->text.sel_start, box->text.sel_end);
  } else {
    select_span(editor, box, 0, box->text.length);
  }
  return 1;
}

}  // namespace

int select_text_target(uint8_t type, int active_kind) {
  WindowRecord *front = find_window(WIN_SELECT_FRONT_DOCUMENT);
  if (type == kSelectAll && active_kind == WINDOW_KIND_MODELESS_DIALOG) {
    // The window found for type 0 stands in for the dialog, and its kind replaces the caller's. If
    // there is none, the null front rules out the editor branch.
    front = win_find_by_type(0);
    active_kind = front != nullptr ? win_kind(front) : -1;
  }
  if (active_kind == WINDOW_KIND_SCRIPT_EDITOR && front != nullptr &&
      (type == kSelectAll || type == kKeptSelection))
    return select_in_editor(front, type);
  // Type 9 passes even without a worksheet window and ends at -1 below, because a null window has
  // no focused box.
  if (current_sheet_window == nullptr && type != kSelectWindow) {
    WindowRecord *dialog = find_window(WIN_SELECT_DIALOG);
    ControlRecord *box = focused_text(dialog);
    // Both ends take the old end, which leaves a caret: 3 to 8 becomes 8 to 8.
    if (type == kKeptSelection && box != nullptr)
      select_span(dialog, box, box->text.sel_end, box->text.sel_end);
    if (type == kKeptSelection) return 1;
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  ControlRecord *box = focused_text(current_sheet_window);
  if (type == kSelectAll && box != nullptr) {
    select_span(current_sheet_window, box, 0, box->text.length);
    return 1;
  }
  return -1;
}
