/*
 * Produces keyboard and pointer input through the XTest extension, so that the X server delivers
 * it as if it came from real devices. Keys, clicks and drags press their modifiers first and
 * release them last, and each public call that sends events flushes them to the server without
 * waiting for them to be handled. x_send_wm_delete differs: it sends a client message straight to
 * a window.
 */
#include "testsupport/x_input.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>

namespace {

struct Modifier {
  unsigned mask;
  KeySym keysym;
};
constexpr Modifier kModifiers[] = {
    {ShiftMask, XK_Shift_L}, {ControlMask, XK_Control_L}, {Mod1Mask, XK_Alt_L}};

// Called in pairs, with down true and then false, using the same mask; a missing second call would
// leave the keys held. A modifier without a key on this keyboard is skipped silently.
void hold_modifiers(Display *display, unsigned modifiers, bool down) {
  for (const Modifier &m : kModifiers) {
    if ((modifiers & m.mask) == 0) continue;
    KeyCode code = XKeysymToKeycode(display, m.keysym);
    if (code != 0) XTestFakeKeyEvent(display, code, down, CurrentTime);
  }
}

// The keysym of an ASCII character and whether it needs Shift on the
// server's keyboard (its keysym is not the key's first one).
bool char_key(Display *display, char c, KeySym *keysym, bool *shifted) {
  if (c == '\r' || c == '\n') {
    *keysym = XK_Return;
    *shifted = false;
    return true;
  }
  if (!isprint(static_cast<unsigned char>(c))) return false;
  *keysym = static_cast<KeySym>(static_cast<unsigned char>(c));
  // Printable ASCII characters have keysyms equal to their codes. On a US layout 'A' finds the key
  // whose first keysym is 'a', so the two differ and Shift is needed.
  KeyCode code = XKeysymToKeycode(display, *keysym);
  if (code == 0) return false;
  *shifted = XkbKeycodeToKeysym(display, code, 0, 0) != *keysym;
  return true;
}

// Fake motion takes screen coordinates, so the window's own are translated first; a window moved
// afterwards is missed.
void move_to(Display *display, Window window, int x, int y) {
  int root_x = 0, root_y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y,
                        &child);
  XTestFakeMotionEvent(display, DefaultScreen(display), root_x, root_y, CurrentTime);
}

}  // namespace

bool xtest_ready(Display *display) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  return display != nullptr &&
         XTestQueryExtension(display, &event_base, &error_base, &major, &minor) == True;
}

// The key is looked up before anything is pressed, so a false answer leaves no modifier down.
bool xtest_key(Display *display, KeySym keysym, unsigned modifiers) {
  KeyCode code = XKeysymToKeycode(display, keysym);
  if (code == 0) return false;
  hold_modifiers(display, modifiers, true);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  hold_modifiers(display, modifiers, false);
  XFlush(display);
  return true;
}

// Stops at the first character it can't type; those before it have already been sent.
bool xtest_type(Display *display, const char *text) {
  for (const char *p = text; *p != '\0'; p++) {
    KeySym keysym = 0;
    bool shifted = false;
    if (!char_key(display, *p, &keysym, &shifted) ||
        !xtest_key(display, keysym, shifted ? ShiftMask : 0))
      return false;
  }
  return true;
}

void xtest_move(Display *display, Window window, int x, int y) {
  move_to(display, window, x, y);
  XFlush(display);
}

void xtest_button(Display *display, unsigned button, bool down, unsigned long delay_ms) {
  XTestFakeButtonEvent(display, button, down, delay_ms);
  XFlush(display);
}

void xtest_click(Display *display, Window window, int x, int y, int count, unsigned modifiers,
                 unsigned long delay_ms, unsigned button) {
  move_to(display, window, x, y);
  hold_modifiers(display, modifiers, true);
  for (int i = 0; i < count; i++) {
    // Only the first press is delayed. A delay on later ones would stretch the gap between clicks
    // and could keep them from counting as a multiple click.
    XTestFakeButtonEvent(display, button, True, i == 0 ? delay_ms : CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
  }
  hold_modifiers(display, modifiers, false);
  XFlush(display);
}

void xtest_drag(Display *display, Window window, const int from[2], const int to[2], int steps,
                unsigned long delay_ms, unsigned modifiers) {
  move_to(display, window, from[0], from[1]);
  hold_modifiers(display, modifiers, true);
  XTestFakeButtonEvent(display, Button1, True, delay_ms);
  // Multiplying before dividing makes the last step land exactly on the target: from 10 to 20 in 4
  // steps gives 12, 15, 17, 20. With 0 steps the button goes down and up without moving.
  for (int i = 1; i <= steps; i++)
    move_to(display, window, from[0] + (to[0] - from[0]) * i / steps,
            from[1] + (to[1] - from[1]) * i / steps);
  XTestFakeButtonEvent(display, Button1, False, CurrentTime);
  hold_modifiers(display, modifiers, false);
  XFlush(display);
}

void x_send_wm_delete(Display *display, Window window) {
  XClientMessageEvent message{};
  message.type = ClientMessage;
  message.display = display;
  message.window = window;
  message.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  message.format = 32;
  message.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  message.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the message to the client that created the window,
  // so no window manager is needed.
  XSendEvent(display, window, False, NoEventMask, reinterpret_cast<XEvent *>(&message));
  XFlush(display);
}
