// The windows script handlers work on: the event window (the window of
// the event being handled, which statements address), the current window
// (the one the drawing port draws into) and a window's content rectangle.
#ifndef VORLA_SHELL_EVENT_WINDOW_H
#define VORLA_SHELL_EVENT_WINDOW_H

#include <cstdint>

struct WindowRecord;

// The window of the event being handled, or null.
extern WindowRecord *event_window;
// The window the drawing port draws into, or null.
extern WindowRecord *current_window;

// Makes `window` the event window with `state` and gives the state the
// previous event window had.
int win_set_event_window(WindowRecord *window, int state);
// Makes `window` (or none) the current window.
void win_set_current(WindowRecord *window);
// The window's content rectangle in pixels: top, left, bottom, right.
void win_content_rect(const WindowRecord *window, int32_t rect[4]);

#endif
