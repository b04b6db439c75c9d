// Mnemonic keys: the character after a label's mnemonic mark presses its
// control or picks the item it marks, searched in a fixed order of
// controls; no match beeps.
#include <X11/Xlib.h>

#include "foundation/chartables.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/dialog_keys.h"
#include "shell/dialog_keys_impl.h"
#include "shell/window_options.h"

namespace {

// Searches the window's controls for a typed mnemonic and turns the match into a press, a click
// event or an item pick. dialog_mnemonic_key upper-cases the character and runs the passes in
// order; each pass calls dialog_try_mnemonic per control, which hands items to
// dialog_mnemonic_click. A result of 1 stops the search, and it also covers a window that closed
// on the way.
enum { BELL_PERCENT = 50 };

bool mnemonic_keys_on() { return (window_options & WINOPT_MNEMONICS) != 0; }

// Only the mnemonic is upper-cased here, so the character must arrive in upper case: a stored 'o'
// matches 'O' but not 'o'. Zero means the label has no mnemonic.
bool matches(uint8_t mnemonic, int character) {
  return mnemonic != 0 && UpperCaseTable[mnemonic] == character;
}

// Which controls a pass of the search tries.
enum Pass { OWN_ONLY, ITEMS_NO_LISTS, LISTS_ONLY };

// Tries the controls other than the active one from the topmost down;
// 1 when one answered or the search ends.
int search_pass(WindowRecord *window, int character, Pass pass) {
  ControlRecord *active = window->controls.active;
  ControlNode *node = dlg_last_node(window->controls);
  while (node != nullptr) {
    ControlNode *below = node->previous;
    ControlRecord *control = node->control;
    const bool list = control->type == CONTROL_LIST_BOX;
    // The comparison picks lists in LISTS_ONLY and everything but lists in ITEMS_NO_LISTS;
    // OWN_ONLY takes both kinds but leaves their items alone.
    const bool tried = control != active && (pass == OWN_ONLY || (pass == LISTS_ONLY) == list);
    if (tried && dialog_try_mnemonic(window, control, character, pass == OWN_ONLY ? 0 : 1) != 0)
      return 1;
    node = below;
  }
  return 0;
}

}  // namespace

int dialog_mnemonic_key(WindowRecord *window, int character, int control_held) {
  dlg_set_port(window);
  // Number fields are clamped even when mnemonics are switched off.
  dialog_clamp_number_fields(window);
  if (!mnemonic_keys_on()) return 0;
  character = UpperCaseTable[character & 0xff];
  ControlRecord *active = window->controls.active;
  // Without Control the active control is tried first, items included; with Control it waits until
  // the other controls' own mnemonics and non-list items have failed.
  if (control_held == 0 && active != nullptr && dialog_try_mnemonic(window, active, character, 1))
    return 1;
  if (search_pass(window, character, OWN_ONLY) || search_pass(window, character, ITEMS_NO_LISTS))
    return 1;
  if (control_held != 0 && active != nullptr && dialog_try_mnemonic(window, active, character, 1))
    return 1;
  // Other lists come last because they match the first letter of any row, without a mark, and
  // would otherwise hide real mnemonics.
  if (search_pass(window, character, LISTS_ONLY)) return 1;
  if (xdisplay.display != nullptr) XBell(xdisplay.display, BELL_PERCENT);
  return 1;
}

int dialog_try_mnemonic(WindowRecord *window, ControlRecord *control, int character,
                        int items_allowed) {
  const int type = window->window_type;
  if (dlg_control_usable(control)) {
    if (matches(control->mnemonic_chars[0], character)) {
      dialog_focus_control(window, control);
      // Taking the focus can close the window, so it is checked again before the control is used.
      if (!dlg_open(window, type)) return 1;
      if (control->type == CONTROL_PUSH_BUTTON) {
        dialog_press_button(window, control);
      } else {
        const int32_t origin[2] = {0, 0};
        dialog_fire_event(DLGEV_CLICK, window, control, origin, nullptr, nullptr);
      }
      return 1;
    }
    if (matches(control->mnemonic_chars[1], character)) {
      dialog_focus_control(window, control);
      const int32_t origin[2] = {0, 0};
      if (dlg_open(window, type))
        dialog_fire_event(DLGEV_CLICK, window, control, origin, nullptr, nullptr);
      return 1;
    }
    if (items_allowed != 0 && dialog_mnemonic_click(window, control, character) != 0) return 1;
  }
  // A window that went away ends the search.
  return dlg_open(window, type) ? 0 : 1;
}

int dialog_mnemonic_click(WindowRecord *window, ControlRecord *control, int character) {
  if (!mnemonic_keys_on()) return 0;
  switch (control->type) {
    case CONTROL_LIST_BOX:
      return listbox_type_select(window, control, character);
    case CONTROL_RADIO_GROUP:
    case CONTROL_CHECK_GROUP:
    case CONTROL_POPUP_BUTTON:
      break;
    default:
      return 0;
  }
  const void *items = nullptr;
  int16_t count = 0;
  if (!ctl_get_items(control, &items, &count) || !dialog_layout_items(window, control)) return 0;
  const auto *item = static_cast<const ControlTextItem *>(items);
  for (int i = 0; i < count; i++) {
    if (!matches(item[i].mnemonic, character)) continue;
    int32_t rect[4];
    // A popup has its item made current and is clicked on its whole rectangle; the other groups
    // are clicked on the item's own rectangle. If two items share a mnemonic, the first one is
    // taken.
    if (control->type == CONTROL_POPUP_BUTTON) {
      ctl_node_rect(window, control, rect);
      ctl_set_current_item(control, i);
    } else if (!ctl_item_rect(control, i, rect)) {
      return 0;
    }
    dialog_click_rect(window, control, rect, 1, 0);
    return 1;
  }
  return 0;
}
