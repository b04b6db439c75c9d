// Key translation: X key events of a window become the window's character
// and special-key calls, menu shortcuts, commands run as script text and
// the interrupt keys. The keypads and function keys of four server vendors
// are repaired first, so every server gives the same key symbols.
#ifndef VORLA_SHELL_KEY_TRANSLATE_H
#define VORLA_SHELL_KEY_TRANSLATE_H

#include <X11/Xlib.h>

#include <cstdint>

struct WindowRecord;

// Key modifiers handed to the character and special-key operations.
enum : uint16_t { KEYMOD_CONTROL = 0x0001, KEYMOD_SHIFT = 0x0002, KEYMOD_ALT = 0x0400 };

// Codes of the special-key operation (and of scrolling by key).
enum {
  KEY_CODE_UP = 1,
  KEY_CODE_LEFT = 2,
  KEY_CODE_DOWN = 3,
  KEY_CODE_RIGHT = 4,
  KEY_CODE_PAGE_UP = 5,
  KEY_CODE_PAGE_LEFT = 6,
  KEY_CODE_PAGE_DOWN = 7,
  KEY_CODE_PAGE_RIGHT = 8,
  KEY_CODE_TOP = 9,
  KEY_CODE_BOTTOM = 10,
  KEY_CODE_END = 12,
  KEY_CODE_HOME = 13,
  KEY_CODE_SELECT = 16,
  KEY_CODE_SHIFT_RELEASED = 17,
  KEY_CODE_SHIFT_PRESSED = 18,
  KEY_CODE_EDIT_CELL = 19,  // F2 in a worksheet
};

// The server vendor's keyboard quirks: -1 until the first key press tests
// the vendor string, then 0 or 1.
struct KeyVendorFlags {
  int16_t sun, sgi, hp, ibm;
};
extern KeyVendorFlags key_vendor;
// The modifier mask of Num Lock; -1 until the first key press of a server
// that needs repairs computes it.
extern int32_t numlock_mask;
// Set after Multi_key: the next key is swallowed.
extern int16_t compose_pending;
// The modifier mask bound to Alt, found at start-up.
extern uint32_t alt_mask;
// The keycode of BackSpace (0: the keyboard has none), set at start-up and
// on keyboard mapping changes.
extern KeyCode backspace_keycode;
// Set when the keyboard focus went to the menu bar, with the X window that
// had it, so that leaving the menu bar gives the focus back.
extern int16_t menu_focus_pending;
extern unsigned long menu_return_window;

// Event entry points (called by the window event handler)

// Translates a key press of `window` into its key call, shortcut, command
// or interrupt (called after raise_on_input). Refused input beeps.
void key_press_event(WindowRecord *window, XKeyEvent *event);
// Only the Shift keys matter on release: special key 17.
void key_release_event(WindowRecord *window, XKeyEvent *event);
// The press after the key symbol is looked up: what key_press_event does
// from there (tests feed chosen key symbols through it).
void key_press_keysym(WindowRecord *window, XKeyEvent *event, KeySym keysym);

// Vendor repairs

// Sets the vendor flags from a server vendor string.
void key_vendor_test(const char *vendor);
// The Num Lock modifier mask of the display's modifier map (0: none).
int32_t key_numlock_compute(Display *display);

// Menu bar hand-over

// True when `keycode` is the mnemonic of one of the active bar's top-level
// menus.
bool menu_mnemonic_key(Display *display, unsigned keycode);
// True for the release of the key whose press posted a menu of the bar:
// the toolkit would take it, now that the bar holds the keyboard, for the
// mnemonic again and close the menu.
bool menu_posting_key_release(const XEvent *event);
// A key pressed while the menu bar's window has the keyboard focus runs
// the menu item whose shortcut it is, as in a document window; true when
// one ran (the toolkit then never sees the press).
bool menu_bar_shortcut_key(XEvent *event);

// HP dead keys

// Builds the dead-key table from the message file (message 4464 on);
// false, with nothing kept, when a message is missing or malformed.
bool load_dead_key_table(Display *display);
// Frees the dead-key table and lets the next HP key press load it again.
void key_deadkeys_reset();

#endif
