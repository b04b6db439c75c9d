// The event loop's shared switches that long operations and the error
// display read.
#ifndef VORLA_SHELL_EVENT_LOOP_H
#define VORLA_SHELL_EVENT_LOOP_H

#include <cstdint>

// Set when an interrupt key was pressed (Cancel, Ctrl-period,
// Ctrl-keypad-decimal); the event loop clears it. While it is set the
// pending error is not shown.
extern int16_t interrupt_flag;

// The innermost loop's mouse-tracking word; TRACK_ACTIVE_BITS are set
// while a drag is being tracked.
extern uint16_t track_state;
enum : uint16_t { TRACK_ACTIVE_BITS = 0x0340 };

struct WindowRecord;

// The window of the innermost modal loop, or null: input aimed at any
// other window is refused.
extern WindowRecord *modal_window;
// Non-zero while long operations poll for the interrupt keys (initially
// on); while it is off the interrupt keys ask the debugger to break.
extern int16_t interrupt_polling;
// The server time of the last key, button or motion event.
extern unsigned long last_event_time;
// Bits 0x01 and 0x02 while the file dialogs run, 0x08 while the splash is
// shown; every bit but 0x08 refuses key and button input.
extern uint16_t input_block_word;
enum : uint16_t { INPUT_BLOCK_SPLASH = 0x08 };
// Set while a popup menu is posted.
extern int16_t popup_menu_active;

#endif
