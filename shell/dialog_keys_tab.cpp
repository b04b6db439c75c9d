// Tab: the focus moves to the next (Shift: previous) tab stop, and a text
// box reached this way has its whole text selected.
#include "objects/control.h"
#include "objects/control_ops.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/dialog_keys.h"
#include "shell/dialog_keys_impl.h"
#include "shell/key_translate.h"

void dialog_tab(WindowRecord *window, int modifiers) {
  const int type = window->window_type;
  DebuggerDrawScope scope(window);
  dlg_set_port(window);
  ControlList &list = window->controls;
  if (list.active != nullptr) {
    dialog_clamp_number_fields(window);
    dialog_show_focus(window, list.active, 0);
    if (dlg_is_dialog(window)) {
      const int backward = (modifiers & KEYMOD_SHIFT) != 0 ? 1 : 0;
      dialog_move_active(window, list.active, nullptr, backward);
      if (!dlg_open(window, type)) return;
    }
  }
  ControlRecord *active = list.active;
  if (active == nullptr) return;
  dialog_show_focus(window, active, 1);
  ControlRecord *box = dialog_text_box_of(active);
  if (box == nullptr) return;
  // A box that is not selected whole on deactivation keeps its selection.
  if ((box->text.flags2 & TEXTF2_NO_UNDO) == 0) {
    const ControlDrawHook hook = dlg_screen_updating() ? list.draw_hook : nullptr;
    text_set_selection(&box->text, 0, box->text.length, hook);
  }
  box->flags &= static_cast<uint16_t>(~CONTROL_TEXT_CLICKED);
}
