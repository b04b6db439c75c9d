// The one event loop of the program, nested for every modal activity, and
// the shared switches that long operations and the error display read.
#ifndef VORLA_SHELL_EVENT_LOOP_H
#define VORLA_SHELL_EVENT_LOOP_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <ctime>

#include "graphics/track_state.h"   // the tracking words each level keeps
#include "shell/interrupt_flags.h"  // the interrupt switches the loop reads and clears

struct WindowRecord;

// The toolkit's application context and the menu bar, made by start-up;
// null until then.
extern XtAppContext app_context;
extern Widget menu_bar_widget;

// The window of the innermost modal loop, or null. A substitute record
// that is not registered (a box) may stand here.
extern WindowRecord *modal_window;

// The event loop modes besides a deadline (a time as `time` gives it).
enum : long { LOOP_ORDINARY = 0, LOOP_DRAIN = -1, LOOP_PLAIN_MODAL = -2 };

// Runs the event loop: `modal` is the window of a modal loop (null for
// the main loop and the waits), `done` a flag that ends it when it
// becomes non-zero (null: none). `mode` 0 is an ordinary loop that
// tracks the mouse; a time above 0 waits until then or until a key or
// button press, which is consumed; -1 dispatches the pending exposure,
// structure and selection-clear events and returns; other negative modes
// block like a modal loop without tracking or pre-block work. Restores
// the modal window and the tracking chain on its way out.
void event_loop(WindowRecord *modal, int16_t *done, time_t mode);

// Drops the queued key events of every window up to and including the
// next "." or keypad-decimal press of each; leaves interrupt_flag set.
void flush_keys_after_interrupt();

// Asks every window to close before quitting: 1 when all agreed.
int app_quit_all();

// 1 when a window of the main window list draws into `window`, else 0.
int is_app_window(Window window);

#endif
