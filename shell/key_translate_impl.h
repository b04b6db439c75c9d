// What the key translation files share.
#ifndef VORLA_SHELL_KEY_TRANSLATE_IMPL_H
#define VORLA_SHELL_KEY_TRANSLATE_IMPL_H

#include <X11/Xlib.h>

struct WindowRecord;

// Tests the vendor flags still unknown against the server's vendor.
void key_vendor_ensure(Display *display);
// Repairs the key symbol for the server's vendor (Num Lock read from
// `state`; its mask computed on first use).
KeySym key_vendor_repair(Display *display, KeySym keysym, unsigned state);
// Folds keypad symbols into the main keyboard's, for every server.
KeySym key_keypad_fold(KeySym keysym);
// On an HP server, applies the dead keys to the press; false when the
// press is used up (an accent key waiting for its base key).
bool key_deadkey_filter(const XKeyEvent *event, KeySym *keysym);
// Opens the menu whose mnemonic the key is, or hands the keyboard focus
// and the key event (F10) to the menu bar; remembers `window` to give the
// focus back to.
void menu_bar_take_focus(WindowRecord *window, XKeyEvent *event);
// True when `window` belongs to the shell that holds the menu bar.
bool menu_bar_holds_window(Display *display, Window window);

#endif
