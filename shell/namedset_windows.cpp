#include "shell/namedset_windows.h"

#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "script/menu_bar.h"
#include "script/namedset.h"
#include "script/namedset_hooks.h"
#include "script/namedset_list.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

WindowRecord *type_target() {
  if (defining_window != nullptr) return defining_window;
  if (WindowRecord *modal = win_first_modal()) return modal;
  return find_window(WIN_SELECT_ACTIVE);
}

uint16_t mode_word() { return script_run_state_word(); }

WindowRecord *front_modeless_dialog() {
  WindowRecord *front = win_list_head(WINDOW_TYPE_MAIN);
  return front != nullptr && front->kind == WINDOW_KIND_MODELESS_DIALOG ? front : nullptr;
}

// The item of a palette named like the current tool (case ignored), or -1.
int16_t tool_item(ControlRecord *control, const LenString *tool) {
  const int16_t *count = control_item_count(control);
  for (int i = 0; tool != nullptr && count != nullptr && i < *count; i++) {
    const LenString *text = control->items[i].text;
    if (text != nullptr && pstr_compare_nocase(text, tool) == 0) return static_cast<int16_t>(i);
  }
  return -1;
}

bool is_tool_palette(const ControlRecord *control) {
  return control->type == CONTROL_TEXT_FIELD && palette_mode(control) == PALETTE_MODE_TOOLS;
}

// Queues the repaint of one tool's cell of a palette (none: nothing).
void repaint_cell(const ControlRecord *control, int item) {
  int32_t r[4];
  if (update_ops != nullptr && ctl_item_rect(control, item, r))
    update_ops->invalidate(r[0], r[1], r[2], r[3]);
}

// Each palette of the window shows the current tool: the cells of the
// tool it showed and of the one it shows now are repainted, the rest of
// the window is left as it is.
void refresh_window(WindowRecord *window, int quiet) {
  const bool shown = (window->flags & WIN_REALIZED) != 0 && (window->flags & WIN_HIDDEN) == 0;
  if (!shown && quiet == 0) return;
  for (ControlNode *node = window->controls.first; node != nullptr; node = node->next) {
    ControlRecord *control = node->control;
    if (!is_tool_palette(control)) continue;
    const int16_t item = tool_item(control, namedset_current_tool_name());
    const int before = ctl_current_item(control);
    if (item == before && quiet == 0) continue;
    ctl_set_current_item(control, item);
    if (!shown) continue;
    window->flags2 |= WIN2_REPAINT_CONTROLS;
    device_set_port(window);
    repaint_cell(control, before);
    repaint_cell(control, item);
  }
}

void refresh_palettes(int quiet) {
  for (WindowRecord *w = win_list_head(WINDOW_TYPE_DOC_DIALOG); w != nullptr; w = w->next) {
    const auto *tail = static_cast<const DocDialogTail *>(w->tail);
    if (tail == nullptr || namedset_contains_current(tail->set_ids, tail->set_count))
      refresh_window(w, quiet);
  }
}

}  // namespace

void win_set_doc_type(WindowRecord *window, int16_t type) {
  window->doc_type = type;
  menu_bar_for_window(window);
  namedset_sync_type(window);
}

void namedset_windows_install() {
  namedset_hooks = {
      .type_target = type_target,
      .set_window_type = win_set_doc_type,
      .mode_word = mode_word,
      .front_modeless_dialog = front_modeless_dialog,
      .refresh_palettes = refresh_palettes,
  };
}
