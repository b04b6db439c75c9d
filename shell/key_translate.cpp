/*
 * Turns X key presses and Shift releases into calls on a window's handlers, script runs, menu
 * actions or a beep. A press is refused or passed to key_press_keysym, where the modifier,
 * compose, menu mnemonic and dead key steps come first, then the interrupt keys, then the menu
 * shortcuts; each of these may use the key up. What is left becomes a KeyCall, which deliver hands
 * to char_key, scroll_key or special_key. Presses on the menu bar itself enter through
 * menu_bar_shortcut_key and get no further than the shortcut step.
 */
#include "shell/key_translate.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/messages.h"
#include "graphics/port.h"
#include "script/menu_bar.h"
#include "script/run_script.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/event_window_impl.h"
#include "shell/interrupt_keys.h"
#include "shell/key_translate_impl.h"
#include "shell/menu_shortcuts.h"
#include "shell/popup.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

int16_t compose_pending;
// Mod1 is where servers bind Alt unless start-up finds otherwise.
uint32_t alt_mask = Mod1Mask;
// While this is 0, Delete sends character 8 as BackSpace does; otherwise it sends 127.
KeyCode backspace_keycode;

namespace {

// What a press comes to: a key code for slot 12 (or slot 2 when it
// scrolls) or a character for slot 11; -1 for none.
struct KeyCall {
  // A KeyCall left at its defaults makes deliver do nothing, which is how a key ends whose work is
  // already done, such as F1.
  int code = -1;
  bool scrolls = false;
  int character = -1;
  uint16_t modifiers = 0;
};

// XBell counts a positive percentage up from the user's base volume: with a base of 50, 50 rings
// at 50 - 25 + 50 = 75.
enum { BELL_PERCENT = 50 };

void beep(Display *display) {
  if (display != nullptr) XBell(display, BELL_PERCENT);
}

// Input is refused while a file dialog runs, while a modal loop runs for
// another window, during a drag and while a popup menu is posted.
bool input_refused(const WindowRecord *window) {
  // The splash bit alone does not refuse input, and a modal window still takes its own keys.
  return (input_block_word & ~INPUT_BLOCK_SPLASH) != 0 ||
         (modal_window != nullptr && modal_window != window) ||
         (*track_state & TRACK_ACTIVE_BITS) != 0 || popup_pending != 0;
}

KeySym lookup_keysym(WindowRecord *window, XKeyEvent *event) {
  char buffer[10];
  KeySym keysym = NoSymbol;
  // The looked-up text is dropped, since later steps work from the key symbol; it stays NoSymbol
  // when the input method yields text without one.
  if (_XIC *ic = window->shell.input_context) {
    Status status;
    XmbLookupString(ic, event, buffer, sizeof buffer, &keysym, &status);
  } else {
    XLookupString(event, buffer, sizeof buffer, &keysym, nullptr);
  }
  return keysym;
}

bool is_letter(KeySym keysym) {
  return (keysym >= 'A' && keysym <= 'Z') || (keysym >= 'a' && keysym <= 'z');
}

uint16_t key_modifiers(unsigned state, KeySym keysym) {
  uint16_t modifiers = 0;
  if (state & ShiftMask) modifiers |= KEYMOD_SHIFT;
  if (state & ControlMask) modifiers |= KEYMOD_CONTROL;
  if (state & alt_mask) modifiers |= KEYMOD_ALT;
  // Lock counts as Shift for letters alone. Otherwise Delete with Lock on would run the script of
  // Shift+Delete.
  if ((state & LockMask) && is_letter(keysym)) modifiers |= KEYMOD_SHIFT;
  return modifiers;
}

// A document window scrolls by key when its bar in that direction is
// there and not switched off.
bool can_scroll(const WindowRecord *window, bool vertical) {
  uint16_t off = vertical ? PORT_NO_VERTICAL_BAR : PORT_NO_HORIZONTAL_BAR;
  // The flag bits mean "off", and scroll_bars is indexed by direction: 0 horizontal, 1 vertical.
  return window->window_type == WINDOW_TYPE_MAIN && !(window->flags & off) &&
         window->shell.scroll_bars[vertical] != nullptr;
}

// Function keys go to the menu shortcuts first; only F1 and F10 may go on
// without one.
// F2 opens the current cell of a worksheet for editing.
bool edit_cell_key(const WindowRecord *window, KeySym keysym) {
  // The window is null when the press came to the menu bar.
  return keysym == XK_F2 && window != nullptr && window->kind == WINDOW_KIND_WORKSHEET;
}

// True means the key is used up, by a menu shortcut or by the beep. F5 without a shortcut beeps
// and stops here, while Control with a letter that has no shortcut goes on as a character.
bool accelerator_decides(WindowRecord *window, XKeyEvent *event, KeySym keysym) {
  bool function_key = keysym >= XK_F1 && keysym <= XK_F35;
  bool keypad_function = keysym >= XK_KP_F1 && keysym <= XK_KP_F4;
  if (!(event->state & (ShiftMask | ControlMask | alt_mask)) && !function_key && !keypad_function)
    return false;
  if (menu_accelerator_key(window, keysym, event)) return true;
  // Must come before the next test, which would beep at F2 as a function key without a shortcut.
  if (edit_cell_key(window, keysym)) return false;
  if (keypad_function || (function_key && keysym != XK_F1 && keysym != XK_F10)) {
    beep(event->display);
    return true;
  }
  return false;
}

void run_help() {
  char text[1024];
  std::snprintf(text, sizeof text, "%s%s", msgfile_cstr(MSG_KEY_HELP),
                msgfile_cstr(MSG_KEY_HELP_TAIL));
  run_script_text(text);
}

KeyCall character_call(int character, uint16_t modifiers) {
  KeyCall call;
  call.character = character;
  call.modifiers = modifiers;
  return call;
}

KeyCall code_call(int code, bool scrolls, uint16_t modifiers) {
  KeyCall call;
  call.code = code;
  call.scrolls = scrolls;
  call.modifiers = modifiers;
  return call;
}

// How a navigation key may scroll through slot 2.
enum NavScroll { NAV_NONE, NAV_PAGE, NAV_LINE_END };

struct NavKey {
  KeySym keysym;
  int code, control_code;
  NavScroll scroll;
};

// Control turns a line step into a page step, a vertical page into a horizontal one, and Home and
// End into top and bottom. The code alone does not choose the handler: Control+Up and plain Prior
// both carry KEY_CODE_PAGE_UP, but Up has NAV_NONE and goes to special_key.
const NavKey nav_keys[] = {
    {XK_Up, KEY_CODE_UP, KEY_CODE_PAGE_UP, NAV_NONE},
    {XK_Left, KEY_CODE_LEFT, KEY_CODE_PAGE_LEFT, NAV_NONE},
    {XK_Down, KEY_CODE_DOWN, KEY_CODE_PAGE_DOWN, NAV_NONE},
    {XK_Right, KEY_CODE_RIGHT, KEY_CODE_PAGE_RIGHT, NAV_NONE},
    {XK_Prior, KEY_CODE_PAGE_UP, KEY_CODE_PAGE_LEFT, NAV_PAGE},
    {XK_Next, KEY_CODE_PAGE_DOWN, KEY_CODE_PAGE_RIGHT, NAV_PAGE},
    {XK_Home, KEY_CODE_HOME, KEY_CODE_TOP, NAV_LINE_END},
    {XK_End, KEY_CODE_END, KEY_CODE_BOTTOM, NAV_LINE_END},
};

// Page keys scroll vertically, with Control horizontally; Home and End
// scroll vertically except in a script editor, and Home in a worksheet,
// where it moves the cell pointer (with Control to the first cell).
bool nav_scrolls(WindowRecord *window, const NavKey &key, bool control) {
  // A false result does not lose the key: deliver then gives the same code to special_key.
  switch (key.scroll) {
    case NAV_PAGE:
      return can_scroll(window, !control);
    case NAV_LINE_END:
      if (window->kind == WINDOW_KIND_WORKSHEET && key.keysym == XK_Home) return false;
      return can_scroll(window, true) && window->kind != WINDOW_KIND_SCRIPT_EDITOR;
    default:
      return false;
  }
}

bool navigation_call(WindowRecord *window, KeySym keysym, uint16_t modifiers, KeyCall *call) {
  bool control = (modifiers & KEYMOD_CONTROL) != 0;
  for (const NavKey &key : nav_keys) {
    if (key.keysym != keysym) continue;
    *call = code_call(control ? key.control_code : key.code, nav_scrolls(window, key, control),
                      modifiers);
    return true;
  }
  return false;
}

// The keys that run script text, the menu bar's F10 and the editing keys
// that change into characters.
KeyCall editing_call(WindowRecord *window, XKeyEvent *event, KeySym keysym, uint16_t modifiers) {
  // An empty KeyCall returned from here means that nothing is left to deliver, either because the
  // key has acted or because it has no use in this state, as with plain Insert. Shift is tested
  // before Control, so Insert with both runs the Shift script.
  bool shift = modifiers & KEYMOD_SHIFT;
  switch (keysym) {
    case XK_F10:
      if (menu_active_bar != nullptr) menu_bar_take_focus(window, event);
      return {};
    case XK_F1:
    case XK_Help:
      if (modal_window == nullptr) run_help();
      return {};
    case XK_Find:
      run_script_text(msgfile_cstr(MSG_KEY_FIND));
      return {};
    case XK_Clear:
      run_script_message(MSG_KEY_CLEAR);
      return {};
    case XK_Insert:
      if (shift)
        run_script_message(MSG_KEY_SHIFT_INSERT);
      else if (modifiers & KEYMOD_CONTROL)
        run_script_text(msgfile_cstr(MSG_KEY_CONTROL_INSERT));
      return {};
    case XK_Execute:
      // Control is added, so the window sees the same call as for Control+Return.
      return character_call('\r', modifiers | KEYMOD_CONTROL);
    case XK_Delete:
      if (shift) {
        run_script_message(MSG_KEY_SHIFT_DELETE);
        return {};
      }
      return character_call(backspace_keycode != 0 ? 127 : 8, modifiers);
    case XK_BackSpace:
      if (modifiers & KEYMOD_ALT) {
        run_script_text(msgfile_cstr(MSG_KEY_ALT_BACKSPACE));
        return {};
      }
      return character_call(8, modifiers);
    case XK_Tab:
    case XK_Linefeed:
    case XK_Return:
    case XK_Escape:
      // The low byte of these key symbols is their control character: XK_Return is 0xff0d and
      // gives 0x0d.
      return character_call(static_cast<int>(keysym & 0xff), modifiers);
    default:
      // Key symbols in this range equal their Latin-1 codes; other symbols that reach this point
      // are dropped.
      if (keysym >= 0x20 && keysym <= 0xff)
        return character_call(static_cast<int>(keysym), modifiers);
      return {};
  }
}

KeyCall special_call(WindowRecord *window, XKeyEvent *event, KeySym keysym, uint16_t modifiers) {
  KeyCall call;
  if (navigation_call(window, keysym, modifiers, &call)) return call;
  if (keysym == XK_Select) return code_call(KEY_CODE_SELECT, false, modifiers);
  // F2 gets this far only when no menu shortcut took it.
  if (edit_cell_key(window, keysym)) return code_call(KEY_CODE_EDIT_CELL, false, modifiers);
  if (keysym == XK_Shift_L || keysym == XK_Shift_R)
    return code_call(KEY_CODE_SHIFT_PRESSED, false, modifiers);
  return editing_call(window, event, keysym, modifiers);
}

// The keyboard's character in the internal set; one the translation
// drops becomes the character set's stand-in.
int internal_char(int character) {
  auto internal = static_cast<unsigned char>(character);
  xlat_from_external(&internal, 1);
  return internal;
}

void deliver(WindowRecord *window, const KeyCall &call) {
  const WindowHandlers &handlers = window->handlers;
  if (call.character >= 0) {
    if (handlers.char_key == nullptr) return;
    window_prepare(window);
    handlers.char_key(window, internal_char(call.character), call.modifiers);
  } else if (call.code >= 0) {
    window_prepare(window);
    // A scrolling key gets 0 for its modifiers, as Control has already chosen the code. A window
    // without scroll_key gets the key through special_key, modifiers included.
    if (call.scrolls && handlers.scroll_key != nullptr)
      handlers.scroll_key(window, call.code, 0);
    else if (handlers.special_key != nullptr)
      handlers.special_key(window, call.code, call.modifiers);
  }
}

// The range starts just after the two Shift keys, which must pass because windows are told of
// Shift presses.
bool is_modifier_only(KeySym keysym) { return keysym >= XK_Control_L && keysym <= XK_Hyper_R; }

}  // namespace

void key_press_event(WindowRecord *window, XKeyEvent *event) {
  // Noted before the refusal test, so a refused press also updates the time.
  last_event_time = event->time;
  if (input_refused(window)) {
    beep(event->display);
    return;
  }
  key_press_keysym(window, event, lookup_keysym(window, event));
}

void key_press_keysym(WindowRecord *window, XKeyEvent *event, KeySym keysym) {
  // Comes before the compose test, so pressing Control after Multi_key does not count as the key
  // to swallow.
  if (is_modifier_only(keysym)) return;
  if (keysym == XK_Multi_key || compose_pending) {
    // The key after Multi_key is swallowed.
    compose_pending = keysym == XK_Multi_key;
    return;
  }
  if ((event->state & alt_mask) && menu_active_bar != nullptr &&
      menu_mnemonic_key(event->display, event->keycode)) {
    menu_bar_take_focus(window, event);
    return;
  }
  key_vendor_ensure(event->display);
  // The filter may replace the key symbol, so the modifiers are worked out after it; false ends
  // the press here.
  if (!key_deadkey_filter(event, &keysym)) return;
  uint16_t modifiers = key_modifiers(event->state, keysym);
  keysym = key_keypad_fold(key_vendor_repair(event->display, keysym, event->state));
  // Needs the folded symbol, because the keypad's "." and "/" are recognised only as XK_period and
  // XK_slash. Going before the shortcuts keeps a menu from taking an interrupt key.
  if (interrupt_key_press(keysym, modifiers)) return;
  if (accelerator_decides(window, event, keysym)) return;
  deliver(window, special_call(window, event, keysym, modifiers));
}

// True when the press was used up. There is no document window here, so F2 without a shortcut
// beeps, and false leaves plain characters, F1 and F10 to the caller.
bool menu_bar_shortcut_key(XEvent *event) {
  if (event->type != KeyPress || !menu_bar_holds_window(event->xany.display, event->xany.window))
    return false;
  char buffer[10];
  KeySym keysym = NoSymbol;
  XLookupString(&event->xkey, buffer, sizeof buffer, &keysym, nullptr);
  if (is_modifier_only(keysym)) return false;
  last_event_time = event->xkey.time;
  return accelerator_decides(nullptr, &event->xkey, keysym);
}

void key_release_event(WindowRecord *window, XKeyEvent *event) {
  if (input_refused(window)) {
    beep(event->display);
    return;
  }
  KeySym keysym = lookup_keysym(window, event);
  // Shift is the one key whose release is reported, as the counterpart of KEY_CODE_SHIFT_PRESSED.
  if (keysym != XK_Shift_L && keysym != XK_Shift_R) return;
  window_prepare(window);
  if (window->handlers.special_key != nullptr)
    window->handlers.special_key(window, KEY_CODE_SHIFT_RELEASED, 0);
}
