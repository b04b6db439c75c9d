// Input through the XTest extension on the tests' private X server: the
// server makes the key, button and motion events as if a user typed and
// clicked, so they reach windows by the focus and the pointer like real
// input. Points are in pixels of a window; every call flushes its
// requests (wait for their effect with run_until or x_drain).
#ifndef VORLA_TESTSUPPORT_X_INPUT_H
#define VORLA_TESTSUPPORT_X_INPUT_H

#include <X11/Xlib.h>

// Whether the server offers XTest.
bool xtest_ready(Display *display);

// Presses and releases the key of `keysym` with the modifier keys of
// `modifiers` (ShiftMask, ControlMask, Mod1Mask) held. False when the
// server's keyboard has no key for it.
bool xtest_key(Display *display, KeySym keysym, unsigned modifiers = 0);
// Types the printable ASCII characters and CRs (Return) of `text`, with
// Shift where the character needs it. False at the first character
// without a key.
bool xtest_type(Display *display, const char *text);

// Moves the pointer to (x, y) of `window`.
void xtest_move(Display *display, Window window, int x, int y);
// Presses or releases `button`; the server handles it `delay_ms` later
// (its time stamp says so), which keeps clicks apart for the program's
// multi-click test.
void xtest_button(Display *display, unsigned button, bool down, unsigned long delay_ms = 0);
// `count` clicks of `button` at (x, y) of `window` in quick succession
// (a double or triple click) with the modifier keys of `modifiers` held;
// the first press is handled `delay_ms` after the previous event.
void xtest_click(Display *display, Window window, int x, int y, int count = 1,
                 unsigned modifiers = 0, unsigned long delay_ms = 0, unsigned button = Button1);
// Presses button 1 at `from` ({x, y}), moves in `steps` even steps to `to` and
// releases there, the modifier keys of `modifiers` held throughout; the
// press is handled `delay_ms` after the previous event.
void xtest_drag(Display *display, Window window, const int from[2], const int to[2], int steps,
                unsigned long delay_ms = 0, unsigned modifiers = 0);

// Sends the window manager's close request (WM_DELETE_WINDOW) to the
// top-level `window`, as a window manager does when its close is chosen.
void x_send_wm_delete(Display *display, Window window);

#endif
