// The X event handler of every window: it turns X events into calls of the
// window's operations (paint, resize and move, pointer moved, pressed and
// released with the drag protocol the event loop and the idle tick share,
// the key operations, a delayed focus grab).
#ifndef VORLA_SHELL_EVENT_WINDOW_DISPATCH_H
#define VORLA_SHELL_EVENT_WINDOW_DISPATCH_H

#include <X11/Intrinsic.h>

#include <cstdint>

struct WindowRecord;

// Shared state of the pointer protocol (points vertical first).
extern int32_t press_pos[2];           // the last press
extern int32_t click_anchor[2];        // the first press of a multi-click sequence
extern Time press_time, release_time;  // X server milliseconds
extern Time last_event_time;           // of the last key, button or motion event
// Bits 0x01 and 0x02 while the file-selection dialogs run, 0x08 while the
// splash is shown; every bit but 0x08 refuses key and button input.
extern uint16_t input_block_word;
enum : uint16_t { INPUT_BLOCK_SPLASH = 0x08 };
extern int16_t painting;  // 1 while a window paints an exposure

// Focus settings of start-up: the delay before a window that got the
// focus is raised, whether the focus is explicit (click to type) and
// whether the program manages the focus itself.
extern int focus_delay_ms;
extern bool explicit_focus;
extern bool pc_window_manager;

// The Xt event handler; `client` is the WindowRecord it was added with,
// never null. Does nothing for a record whose widget is gone.
void window_event_handler(Widget widget, XtPointer client, XEvent *event,
                          Boolean *continue_dispatch);

// Brings the window to the front before its key or button input is
// handled; not for a hidden or already selected window, nor for another
// window than the modal one while a modal loop runs.
void raise_on_input(WindowRecord *window);
// The delayed focus action: raises the menu bar's window and, when the
// program manages the focus, gives the window the keyboard focus.
void focus_take(WindowRecord *window);
// Removes the pending focus timer when it belongs to `window`; returns
// the window the pending timer belongs to, or null.
WindowRecord *focus_timer_cancel_for(WindowRecord *window);

#endif
