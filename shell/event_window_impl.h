// What the parts of the window event dispatcher share.
#ifndef VORLA_SHELL_EVENT_WINDOW_IMPL_H
#define VORLA_SHELL_EVENT_WINDOW_IMPL_H

#include <X11/Xlib.h>

#include <cstdint>

struct WindowRecord;

// Hides the caret and makes the window the current drawing port: done
// before every window operation.
void window_prepare(WindowRecord *window);
// Ends the drag that a window operation asked to stop: (-1, -1) unless it
// keeps the position, the stop bits to the outer level, tracking word 0.
void tracking_stop(int32_t pos[2]);
// Calls the release operation of a window that may have gone away while
// the drag ran; clears tracking_window.
void tracking_release(WindowRecord *window, int type, const int32_t pos[2], uint16_t flags);
// Control, Shift and Alt of an X modifier state as pointer flags.
uint16_t pointer_modifier_flags(unsigned int state);

void button_event(WindowRecord *window, XButtonEvent *event);
void motion_event(WindowRecord *window, XMotionEvent *event);
void expose_event(WindowRecord *window, XEvent *event);
void configure_event(WindowRecord *window, XConfigureEvent *event);
void focus_event(WindowRecord *window, XFocusChangeEvent *event);

#endif
