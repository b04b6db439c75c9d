// Which control of a dialog takes the keys and the scroll bars: its
// default button, or the debugger window's active pane.
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"

ControlRecord *dlg_default_button(const WindowRecord *w) {
  if (dlg_is_debugger(w) && w->tail != nullptr)
    return static_cast<DebuggerTail *>(w->tail)->text_pane;
  const DialogTail *tail = dlg_tail(w);
  return tail != nullptr ? tail->default_button : nullptr;
}

ControlRecord *dlg_active_pane(const WindowRecord *w) {
  if (!dlg_is_debugger(w) || w->tail == nullptr) return nullptr;
  const auto *tail = static_cast<const DebuggerTail *>(w->tail);
  return tail->text_pane_active != 0 ? tail->text_pane : tail->list_pane;
}
