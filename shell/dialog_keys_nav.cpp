// Special keys (arrows, pages, Home, End) of dialog-type windows: the
// script sees the key, then the active control's own rule moves inside it.
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/script_events.h"
#include "sheetwin/command_hooks.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/dialog_keys.h"
#include "shell/dialog_keys_impl.h"

namespace {

// Columns and rows of the fixed picker grids.
struct GridShape {
  // Columns come first in the initialisers, so {13, 3} is 13 across and 3 down, 39 cells.
  int columns, rows;
};
constexpr GridShape CHOICE_GRID = {3, 3};
constexpr GridShape COLOUR_GRID = {13, 3};
constexpr GridShape STYLE_GRID = {8, 2};

void scroll_text(WindowRecord *window, ControlRecord *active, const int32_t rect[4], int code,
                 int modifiers) {
  ctl_scroll_command(&window->controls, rect, code, modifiers, 0);
  ControlRecord *box = dialog_text_box_of(active);
  // After a scroll the text no longer counts as freshly selected, so the next plain Tab is typed
  // into a box that takes Tab instead of moving the focus.
  if (box != nullptr) box->flags |= CONTROL_TEXT_CLICKED;
  if (active == dlg_active_pane(window)) win_sync_scrollbars(window);
}

void text_field_arrow(WindowRecord *window, ControlRecord *field, int code) {
  // Unlike the fixed shapes above, this grid's columns and rows are read from the field itself.
  PickerGrid grid;
  // A text field without a cell grid (mode 2) has no arrow rule.
  if (ctl_picker_grid(field, &grid))
    grid_picker_arrow(window, field, code, grid.columns, grid.rows);
}

void popup_arrow(WindowRecord *window, ControlRecord *popup, int code) {
  int32_t rect[4];
  // Only CODE_DOWN and CODE_RIGHT click the value part; Up, Left and the page keys do nothing
  // here.
  if ((code == 3 || code == 4) && ctl_part_rect(popup, PART_VALUE, rect))
    dialog_click_rect(window, popup, rect, 0, 0);
}

void control_rule(WindowRecord *window, ControlRecord *active, const int32_t rect[4], int code,
                  int modifiers) {
  switch (active->type) {
    case CONTROL_PUSH_BUTTON:
      return dialog_cycle_button(window, code);
    case CONTROL_TEXT_BOX:
      return scroll_text(window, active, rect, code, modifiers);
    case CONTROL_RADIO_GROUP:
      return radio_arrow(window, active, code);
    case CONTROL_CHECK_GROUP:
      return checkgroup_arrow(window, active, code);
    case CONTROL_SCROLL_BAR:
      return scrollbar_arrow(window, active, code);
    case CONTROL_VALUE_SLIDER:
      return slider_arrow(window, active, code);
    case CONTROL_EMBEDDED_TEXT:
      // Up and Down go to the number rule, codes 17 and 18 are ignored, and the remaining codes
      // scroll the text as in a text box.
      if (code == 1 || code == 3) return numfield_arrow(window, active, code);
      if (code == 17 || code == 18) return;
      return scroll_text(window, active, rect, code, modifiers);
    case CONTROL_LIST_BOX:
      listbox_arrow(window, active, code, modifiers);
      if (active == dlg_active_pane(window)) win_sync_scrollbars(window);
      return;
    case CONTROL_CHOICE_PICKER:
      dialog_layout_items(window, active);
      return grid_picker_arrow(window, active, code, CHOICE_GRID.columns, CHOICE_GRID.rows);
    case CONTROL_POPUP_BUTTON:
      return popup_arrow(window, active, code);
    case CONTROL_COLOUR_PICKER:
      return grid_picker_arrow(window, active, code, COLOUR_GRID.columns, COLOUR_GRID.rows);
    case CONTROL_ITEM_PICKER:
      return sizepicker_arrow(window, active, code);
    case CONTROL_STYLE_PICKER:
      return grid_picker_arrow(window, active, code, STYLE_GRID.columns, STYLE_GRID.rows);
    case CONTROL_TEXT_FIELD:
      return text_field_arrow(window, active, code);
    default:
      return;
  }
}

}  // namespace

void dlg_nav_key(WindowRecord *window, int code, int modifiers) {
  const int type = window->window_type;
  ControlList &list = window->controls;
  uint16_t key = static_cast<uint16_t>(code);
  uint16_t flags = static_cast<uint16_t>(modifiers);
  // The window's event can rewrite key and flags, and those new values drive the rest of the
  // method. Zero ends the key.
  if (dialog_fire_event(DLGEV_NAV_KEY, window, list.active, nullptr, &flags, &key) == 0) return;
  // Read only after the event, since the script may have made another control active.
  ControlRecord *active = list.active;
  if (active == nullptr) return;
  dlg_set_port(window);
  // Starts as zeros because the result of the lookup below is not checked.
  int32_t rect[4] = {};
  ctl_node_rect(window, active, rect);
  const int32_t origin[2] = {0, 0};
  // The control's event is also judged by script_event_result, so a result left by an earlier
  // event must be cleared or it could block this key.
  dlg_clear_event_result();
  // The control's event gets copies, so a change its handler makes to them does not reach
  // control_rule; it can only stop the key.
  uint16_t event_flags = flags;
  int16_t event_key = static_cast<int16_t>(key);
  if (ctl_fire_event(DLGEV_NAV_KEY, active, origin, &event_flags, rect, &event_key) == 0 ||
      script_event_result() != 0)
    return;
  // The handlers may have closed the window or deleted the control. The window is tested first
  // because the list lookup needs it.
  if (!dlg_open(window, type) || !ctl_in_list(window, active)) return;
  control_rule(window, active, rect, key, flags);
}
