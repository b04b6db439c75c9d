// Opening a defined dialog-type window by its kind: a modal dialog runs
// its own event loop until it is closed, modeless and document dialogs
// and the debugger window stay open beside the others.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/device.h"
#include "objects/control_list.h"
#include "script/menu_bar_state.h"
#include "script/namedset_list.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

namespace {

// A document dialog is told by its window type before the kind is looked at; a kind not named here
// gets the modeless hook.
ControlDrawHook draw_hook_for(const WindowRecord *w) {
  if (w->window_type == WINDOW_TYPE_DOC_DIALOG) return draw_hook_docdialogs;
  if (w->kind == WINDOW_KIND_MODAL_DIALOG) return draw_hook_dialogs;
  if (w->kind == WINDOW_KIND_PALETTE) return draw_hook_debugger;
  return draw_hook_modeless;
}

void open_port(WindowRecord *w) {
  if (dev_ops != nullptr && dev_ops->open_port != nullptr) dev_ops->open_port(&w->port);
}

// A window that could not be opened is closed (and freed), also while
// dialogs may not close.
int close_failed(WindowRecord *w) {
  w->flags &= static_cast<uint16_t>(~WIN_REALIZED);
  uint16_t saved = window_options;
  window_options |= WINOPT_DIALOGS_MAY_CLOSE;
  close_window(w, 0);
  // The whole word is put back, not just the permission bit, so the modal depth it also holds is
  // again what it was before the close.
  window_options = saved;
  return 0;
}

// The depth shares window_options with unrelated flags: only its own bits are replaced, and
// masking the new value keeps a depth out of range from changing the others.
void set_depth(int depth) {
  window_options =
      static_cast<uint16_t>((window_options & ~WINOPT_MODAL_DEPTH) | (depth & WINOPT_MODAL_DEPTH));
}

// Returns 1 only after the dialog is gone. The record and its tail are freed by then, so the
// caller's pointer must not be used again.
int open_modal(WindowRecord *w) {
  window_toolkit_hooks.close_splash();  // nothing when it is not up
  auto *tail = static_cast<DialogTail *>(w->tail);
  int depth = dialog_modal_depth();
  // The depth is tested first, so at the limit no toolkit window is made: at depth 29 the
  // thirtieth dialog still opens, at 30 it is refused.
  if (depth >= DIALOG_MAX_DEPTH ||
      !window_toolkit_hooks.create_dialog(w, w->pixel_rect, w->dialog_name, &modal_dialog_handlers,
                                          0, 1)) {
    if (depth >= DIALOG_MAX_DEPTH) report_error(ERR_DIALOGS_TOO_DEEP);
    return close_failed(w);
  }
  // Definition leaves this at 1; it has to be 0 before the loop gets its address.
  tail->done = 0;
  set_depth(dialog_modal_depth() + 1);
  open_port(w);
  menu_bar_disable();
  event_loop(w, &tail->done, LOOP_ORDINARY);
  // close_window left the record and its tail to us.
  w->flags |= WIN_REALIZED;
  win_destroy_toolkit(w);
  w->flags &= static_cast<uint16_t>(~WIN_REALIZED);
  // The depth is read afresh, as dialogs nested in the loop have changed it meanwhile. The test
  // matters because -1 under the mask would become the largest depth.
  if (dialog_modal_depth() > 0) set_depth(dialog_modal_depth() - 1);
  // Closing an inner dialog takes the depth from 2 to 1 and leaves the menu bar disabled; only the
  // outermost one enables it.
  if (dialog_modal_depth() == 0) menu_bar_enable();
  // The tail goes first, since it is reached through the record.
  mem_free_and_null(&w->tail);
  mem_free_and_null(&w);
  return 1;
}

// Shares the modal handlers but runs no loop, so it returns while the window is open.
int open_modeless(WindowRecord *w) {
  if (!window_toolkit_hooks.create_modeless(w, w->pixel_rect, w->dialog_name,
                                            &modal_dialog_handlers))
    return close_failed(w);
  open_port(w);
  return 1;
}

int open_doc_dialog(WindowRecord *w) {
  const auto *tail = static_cast<const DocDialogTail *>(w->tail);
  int flags = 0x690;
  if ((window_options & WINOPT_DOC_DIALOGS_HIDDEN) != 0) {
    // This mark also keeps docdlg_update_visibility from showing the dialog when the current set
    // changes.
    w->flags2 |= WIN2_HIDDEN_BY_COMMAND;
  } else if ((w->flags2 & WIN2_HIDDEN_BY_COMMAND) == 0 &&
             namedset_contains_current(tail->set_ids, tail->set_count)) {
    // Not final: the window's own flags are merged in at creation, so a hidden bit already set
    // there still counts.
    flags &= ~WIN_HIDDEN;
  }
  if (!window_toolkit_hooks.create_dialog(w, w->pixel_rect, w->dialog_name, &doc_dialog_handlers,
                                          flags | w->flags, 0)) {
    close_window(w, 0);
    return 0;
  }
  if ((w->flags & WIN_HIDDEN) == 0) open_port(w);
  return 1;
}

int open_debugger(WindowRecord *w) {
  int flags = w->flags;
  if ((window_options & WINOPT_DEBUGGER_HIDDEN) != 0 || (w->flags2 & WIN2_HIDDEN_BY_COMMAND) != 0)
    flags |= WIN_HIDDEN;
  // Whatever hid the window, its own flags included, is recorded as a command's hiding.
  if ((flags & WIN_HIDDEN) != 0) w->flags2 |= WIN2_HIDDEN_BY_COMMAND;
  // With the list pane active the window gets no horizontal scroll bar.
  if (static_cast<const DebuggerTail *>(w->tail)->text_pane_active == 0) flags |= WIN_NO_HSCROLL;
  if (!window_toolkit_hooks.create(w, w->pixel_rect, w->dialog_name, nullptr,
                                   &debugger_window_handlers, WINDOW_KIND_PALETTE, flags)) {
    close_window(w, 0);
    return 0;
  }
  return 1;
}

}  // namespace

int open_window(WindowRecord *window) {
  if ((window->flags & WIN_REALIZED) != 0) return 1;
  // The refusal comes before any change, so the window stays defined.
  if (dialog_debugger_stopped()) {
    report_error(ERR_REGISTER_LOCKED);
    return 0;
  }
  dialog_prepare_controls(window, draw_hook_for(window));
  switch (window->kind) {
    case WINDOW_KIND_MODAL_DIALOG:
      return open_modal(window);
    case WINDOW_KIND_MODELESS_DIALOG:
      return open_modeless(window);
    case WINDOW_KIND_DOC_DIALOG:
    case WINDOW_KIND_DOC_DIALOG_ALT:
      return open_doc_dialog(window);
    case WINDOW_KIND_PALETTE:
      return open_debugger(window);
    // Other kinds only have their controls prepared.
    default:
      return 1;
  }
}
