/*
 * Closes a worksheet window in steps, several of which can stop the close. When no other worksheet
 * window shows the document, its script editors are destroyed first. Then, unless questions are
 * turned off, the close event is fired and the user may be asked about unsaved changes. Only after
 * that is the window itself closed. The event can take the window away, so its type is tested
 * again before it is used further.
 */
#include "sheetwin/sheet_close.h"

#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/save_document.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "script/script_events.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "sheet/window_helpers.h"
#include "sheetwin/script_editor.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Whether a worksheet window other than `window` shows its document.
bool document_shown_elsewhere(const WindowRecord *window) {
  const WorksheetDocument *document = win_document(window);
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w))
    if (w != window && win_document(w) == document) return true;
  return false;
}

// The script-editor windows of the document go first; one with changed
// text stops a close without question (error 1002). 1 to go on.
int close_script_windows(WorksheetDocument *document, int without_question) {
  WindowRecord *w = first_window_of_kind(WINDOW_KIND_SCRIPT_EDITOR);
  while (w != nullptr) {
    // Read before the destroy, after which w can no longer be used to step on.
    WindowRecord *next = next_window_of_kind(w);
    if (scriptwin_document(w) == document) {
      if (script_event_kind() == EVENT_RECALC_START) {
        report_error(ERR_CLOSE_IN_RECALC_EVENT);
        return 0;
      }
      if (without_question && scriptwin_modified(w, 1)) {
        char text[PSTR_MAX_LEN + 1];
        format_text(text, sizeof text, msg_cstr(ERR_SCRIPT_WINDOW_CHANGED),
                    document->stream.base_name);
        report_error_cstr(text, ERR_SCRIPT_WINDOW_CHANGED);
        return 0;
      }
      scriptwin_destroy(w);
    }
    w = next;
  }
  return 1;
}

// The close event and the save question of a worksheet window. 1 to
// close; else *result holds the command's result.
int confirm_worksheet_close(WindowRecord *window, bool shown_elsewhere, int *result) {
  WorksheetDocument *document = win_document(window);
  script_fire_event(document->script, EVENT_CLOSE_REQUEST, nullptr, window);
  // The event may have closed the window already. Result 1 reports that, and returning here keeps
  // the lines below from using what is gone.
  if (!is_window_of_type(window, WINDOW_TYPE_MAIN)) {
    *result = 1;
    return 0;
  }
  if (script_event_result() != 0) {
    *result = 0;
    return 0;
  }
  *result = 1;
  // While another window shows the document, closing this one loses no changes, so there is
  // nothing to ask.
  if (shown_elsewhere || !document->modified) return 1;
  switch (save_ask_changes(document->stream.full_path)) {
    case SAVE_ANSWER_SAVE:
      // Recalculation comes before the save so that the file gets current values.
      recalculate(1);
      if (!save_worksheet(window, NATIVE_V10, nullptr, SAVE_MODE_SAVE)) return 0;
      save_run_close_text(document->stream.full_path);
      // If the window went away meanwhile, the 0 keeps sheetwin_close from closing it a second
      // time, and *result is already 1.
      return is_window_of_type(window, WINDOW_TYPE_MAIN);
    case SAVE_ANSWER_DISCARD:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

int sheetwin_close(WindowRecord *window, int without_question) {
  const bool shown_elsewhere = document_shown_elsewhere(window);
  if (!shown_elsewhere && !close_script_windows(win_document(window), without_question)) return 0;
  if (!without_question) {
    int result;
    if (!confirm_worksheet_close(window, shown_elsewhere, &result)) return result;
  }
  doc_window_close(window);
  return 1;
}
