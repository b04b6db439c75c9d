// Closing a dialog-type window: its close request, leaving the registry,
// and freeing everything it owns.
#include <initializer_list>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/precondition.h"
#include "objects/control_list.h"
#include "script/script_events.h"
#include "script/script_use.h"
#include "shell/debugger_windows.h"
#include "shell/dialog_window.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

namespace {

// Takes a window out of service in steps whose order matters. close_window first goes through the
// reasons to refuse, among them the answer of the window's own script, and only then leaves the
// registry, clears the flags and frees the controls, strings, script and record. Each refusal
// returns before win_remove. Ownership ends here except for a realised modal dialog, whose record
// and tail outlive the call.
enum { EVENT_CLOSE_REQUEST = 12 };

bool is_dialog(const WindowRecord *w) { return win_dialog_group(w) == WIN_SELECT_DIALOG; }

bool close_request_running() {
  for (EventFrame *f = script_event_frame; f != nullptr; f = f->previous)
    if (f->kind == EVENT_CLOSE_REQUEST) return true;
  return false;
}

// Asks the window's script; false when the window is to stay.
bool close_request_granted(WindowRecord *w) {
  // Any running close request counts, whichever window it belongs to. Without this, a handler that
  // closes its own window would fire the event again from inside itself.
  if (close_request_running()) return true;
  script_fire_event(w->script, EVENT_CLOSE_REQUEST, nullptr, w);
  // The window is tested again because the script has run in between.
  return script_event_result() == 0 && is_window_of_type(w, -2);
}

void delete_all_controls(WindowRecord *w) {
  // The nodes are about to go, so the list must not keep pointing at one.
  w->controls.event_node = nullptr;
  for (ControlNode *node = w->controls.first; node != nullptr; node = node->next)
    node->flags = NODE_SELECTED;
  // The loop assigned the flags instead of adding to them, so marks such as NODE_KEPT are gone and
  // selection alone is left when this runs.
  ctl_delete_selected(w);
}

}  // namespace

void close_window(WindowRecord *window, int ask) {
  PRECONDITION(window != nullptr);
  // Read before WIN_REALIZED is cleared below, since the last steps still depend on it.
  bool realised = (window->flags & WIN_REALIZED) != 0;
  if (realised && dialog_debugger_stopped()) {
    report_error(ERR_CLOSE_LOCKED);
    return;
  }
  if (is_dialog(window) && (window_options & WINOPT_DIALOGS_MAY_CLOSE) == 0) return;
  if (realised) {
    if (is_dialog(window) && ask != 0 && !close_request_granted(window)) return;
    if (window->kind == WINDOW_KIND_PALETTE) debugger_hide_window(window);
    win_remove(window);
  } else if (window == defining_window) {
    win_begin_define(nullptr, window->kind);
  }
  window->flags &= static_cast<uint16_t>(~WIN_REALIZED);
  window->flags2 &= static_cast<uint16_t>(~WIN2_MARKED);
  window->controls.draw_hook = nullptr;
  if (is_dialog(window)) {
    static_cast<DialogTail *>(window->tail)->done = 1;
  } else if (win_dialog_group(window) == WIN_SELECT_DOC_DIALOG) {
    // The tail owns this array, so it goes before the tail itself.
    mem_free_and_null(&static_cast<DocDialogTail *>(window->tail)->set_ids);
  }
  delete_all_controls(window);
  for (LenString **text : {&window->dialog_name, &window->name, &window->path, &window->title})
    mem_free_and_null(text);
  script_release(&window->script);
  // Taken while the record still exists; the search for the next window needs it afterwards.
  int group = win_dialog_group(window);
  // A modal dialog's loop still reads its record: the opener frees it.
  if (!(realised && window->kind == WINDOW_KIND_MODAL_DIALOG)) {
    win_destroy_toolkit(window);
    mem_free_and_null(&window->tail);
    // Only the local pointer becomes null; the caller's copy must not be used again.
    mem_free_and_null(&window);
  }
  if (WindowRecord *next = find_window(group)) next->flags2 |= WIN2_MARKED;
}
