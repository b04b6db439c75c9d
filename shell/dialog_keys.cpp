// Character and special keys of dialog-type windows: the script sees each
// key first, then Tab, Return, Escape, space and mnemonics act, and the
// special keys go to the active control's arrow rule.
#include "shell/dialog_keys.h"

#include <string>

#include "foundation/chartables.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/run_script.h"
#include "sheetwin/command_hooks.h"
#include "shell/app_shell.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/dialog_keys_impl.h"
#include "shell/key_translate.h"
#include "shell/window_options.h"

namespace {

// Routes a typed character into the focused control, to a button press or to the mnemonic search.
// In dlg_key the script event can swallow or rewrite the key, and the steps after it use the
// rewritten values; docdlg_key fires no such event. Text keys end in dialog_key_to_focus, which
// drops them when the focus has no node rectangle. The control list keeps focus and active apart:
// text goes to the focus, while space presses the active control.
enum : int { KEY_TAB = 9, KEY_LINEFEED = 10, KEY_RETURN = 13, KEY_ESCAPE = 27, KEY_SPACE = 32 };
// Bit 0x2 of the application option word lets Control+Return run the text
// of a document dialog's text box as script.
constexpr uint16_t OPTION_RUN_TEXT = 0x0002;

// With the whole text selected, a typed Tab would replace it, so tab_key moves on instead. For
// length 5 a selection of 0 to 5 counts, 0 to 3 does not, and an empty box never does. Scrolling
// with the special keys sets CONTROL_TEXT_CLICKED, which also ends this state.
bool whole_text_selected(const ControlRecord *box) {
  const TextEditState &text = box->text;
  return text.sel_start == 0 && text.length > 0 && text.sel_end >= text.length &&
         (box->flags & CONTROL_TEXT_CLICKED) == 0;
}

void tab_key(WindowRecord *window, int modifiers) {
  ControlRecord *focus = window->controls.focus;
  if (focus != nullptr && (modifiers & (KEYMOD_SHIFT | KEYMOD_CONTROL)) == 0 &&
      (focus->flags & CONTROL_TAKES_TAB) != 0) {
    ControlRecord *box = dialog_text_box_of(focus);
    if (box == nullptr || !whole_text_selected(box)) {
      dialog_key_to_focus(window, KEY_TAB, modifiers);
      return;
    }
  }
  dialog_tab(window, modifiers);
}

void return_key(WindowRecord *window, int character, int modifiers) {
  ControlList &list = window->controls;
  const bool dialog = dlg_is_dialog(window);
  // Outside a dialog any focused control takes Return; in a dialog only one that also takes Tab
  // does, so Return can still reach a button from the others.
  if (list.focus != nullptr && (!dialog || (list.focus->flags & CONTROL_TAKES_TAB) != 0)) {
    dialog_key_to_focus(window, character, modifiers);
    return;
  }
  // In a dialog an active push button wins over the default button.
  ControlRecord *button =
      dialog && list.active != nullptr && list.active->type == CONTROL_PUSH_BUTTON
          ? list.active
          : dlg_default_button(window);
  if (button != nullptr) dialog_press_button(window, button);
}

bool space_presses(const ControlRecord *active) {
  if (active == nullptr) return false;
  switch (active->type) {
    case CONTROL_PUSH_BUTTON:
    case CONTROL_CHECK_GROUP:
    case CONTROL_PLAIN_ITEM:
    case CONTROL_STATIC_TEXT:
      return true;
    case CONTROL_TEXT_FIELD:
      return ctl_item_count(active) <= 1;
    default:
      return false;
  }
}

// A list box picks a row by its first letter, mnemonic keys or not.
void list_letter(WindowRecord *window, ControlRecord *list, int character) {
  // dialog_mnemonic_click picks nothing while the option is off, so the bit is forced on for this
  // one call. Only that bit is put back, which keeps any change made to the other options
  // meanwhile.
  const uint16_t saved = window_options & WINOPT_MNEMONICS;
  window_options |= WINOPT_MNEMONICS;
  dialog_try_mnemonic(window, list, UpperCaseTable[character & 0xff], 1);
  window_options = static_cast<uint16_t>((window_options & ~WINOPT_MNEMONICS) | saved);
}

void other_key(WindowRecord *window, int character, int modifiers) {
  ControlList &list = window->controls;
  if (list.focus == nullptr) {
    dialog_mnemonic_key(window, character, 0);
  } else if (list.active != nullptr && list.active->type == CONTROL_LIST_BOX) {
    list_letter(window, list.active, character);
  } else {
    dialog_key_to_focus(window, character, modifiers);
  }
}

}  // namespace

ControlRecord *dialog_text_box_of(ControlRecord *control) {
  if (control == nullptr) return nullptr;
  if (control->type == CONTROL_TEXT_BOX) return control;
  if (control->type == CONTROL_EMBEDDED_TEXT) return numfield_text_box(control);
  return nullptr;
}

void dlg_key(WindowRecord *window, int character, int modifiers) {
  uint16_t key = static_cast<uint16_t>(character);
  uint16_t flags = static_cast<uint16_t>(modifiers);
  // Key and modifiers go by address and are read back, so a handler can substitute another key. A
  // zero return ends the key here.
  if (dialog_fire_event(DLGEV_KEY, window, window->controls.active, nullptr, &flags, &key) == 0)
    return;
  character = key;
  modifiers = flags;
  const bool named = character == KEY_TAB || character == KEY_LINEFEED || character == KEY_RETURN ||
                     character == KEY_ESCAPE;
  // Control with any other key, space included, goes only to the mnemonic search and is not typed
  // into the focus.
  if ((modifiers & KEYMOD_CONTROL) != 0 && !named) {
    dialog_mnemonic_key(window, character, 1);
    return;
  }
  switch (character) {
    case KEY_TAB:
      tab_key(window, modifiers);
      return;
    case KEY_LINEFEED:
    case KEY_RETURN:
      return_key(window, character, modifiers);
      return;
    case KEY_ESCAPE:
      if (dlg_is_dialog(window)) dlg_close_request(window);
      return;
    case KEY_SPACE:
      if (space_presses(window->controls.active)) {
        dialog_press_button(window, window->controls.active);
        return;
      }
      break;
    default:
      break;
  }
  other_key(window, character, modifiers);
}

namespace {

// Control+Return runs the text box's text as script and empties the box
// when it ran.
void run_box_text(WindowRecord *window, ControlRecord *box) {
  const int type = window->window_type;
  win_set_current(nullptr);
  // The text is copied before the script runs, so the line stays valid even if the script changes
  // the box.
  const char *text = text_real_chars(&box->text);
  std::string line =
      text != nullptr ? std::string(text, static_cast<size_t>(box->text.length)) : "";
  if (run_script_text(line.c_str()) == 0) return;
  // The script may close the window or move the focus, so both are checked before the box is
  // touched.
  if (dlg_open(window, type) && window->controls.focus_text == box)
    text_set_text(&box->text, "", 0, window->controls.draw_hook);
}

}  // namespace

void docdlg_key(WindowRecord *window, int character, int modifiers) {
  dlg_set_port(window);
  ControlList &list = window->controls;
  if (character == KEY_LINEFEED || character == KEY_RETURN) {
    if ((modifiers & KEYMOD_CONTROL) != 0 && (app_option_word & OPTION_RUN_TEXT) != 0 &&
        list.focus_text != nullptr)
      run_box_text(window, list.focus_text);
    // Return stops here even when nothing ran, so it is not typed into the box.
    return;
  }
  if (character == KEY_ESCAPE) return;
  if (list.focus != nullptr) dialog_key_to_focus(window, character, modifiers);
}

void dialog_key_to_focus(WindowRecord *window, int key, int modifiers) {
  ControlList &list = window->controls;
  int32_t rect[4];
  if (list.focus == nullptr || !ctl_node_rect(window, list.focus, rect)) return;
  dlg_set_port(window);
  ctl_key(&list, rect, key, modifiers);
}
