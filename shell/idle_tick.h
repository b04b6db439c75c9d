// The idle tick: a timeout that fires when the X queue has been empty for
// a quarter second and again every quarter second while it stays empty. It
// delivers user signals, lets the window under the pointer choose the
// cursor, repeats the drag while the button rests, refreshes menu states,
// shows a pending error, advances background recalculation, tells the
// add-ins and gives the front window its idle call.
#ifndef VORLA_SHELL_IDLE_TICK_H
#define VORLA_SHELL_IDLE_TICK_H

#include <X11/Intrinsic.h>

#include <cstdint>

struct WindowRecord;

extern const uint32_t idle_interval;  // milliseconds
extern XtIntervalId idle_timer_id;    // the armed tick, or 0

// The window whose press started the drag and its WindowType.
extern WindowRecord *tracking_window;
extern int16_t tracking_window_type;
// The pointer position handed to the window operations and the one seen
// at the previous motion event or tick (vertical, horizontal).
extern int32_t pointer_pos[2];
extern int32_t last_pointer_pos[2];
// Ticks since a press (0, 1, 2); press_hold keeps the drag from repeating
// until the third tick after a press.
extern int32_t tick_count;
extern int16_t press_hold;
extern int16_t menu_refresh_pending, menu_refreshed;

// Removes the armed tick and, when no X event waits, arms a new one.
void arm_idle_timer();
// Removes the armed tick and arms none.
void disarm_idle_timer();
// The timeout procedure (timer: the id that fired).
void idle_tick(XtPointer client, XtIntervalId *timer);

// Background duties of other subsystems the tick calls.
void addin_notify_idle();
// The pointer position relative to the window's port (vertical first),
// converted by its zoom; false when it cannot be read.
bool port_mouse_position(WindowRecord *window, int32_t pos[2]);

#endif
