// Polling the keyboard for the interrupt keys (Cancel, Ctrl-period,
// Ctrl-keypad-decimal) during long operations: the script interpreter at
// each statement, the file readers, recalculation, drawing loops.
#ifndef VORLA_SHELL_USER_INTERRUPT_H
#define VORLA_SHELL_USER_INTERRUPT_H

#include <X11/Xlib.h>

// A fatal signal that arrived ends the process here, polling on or off.
// Otherwise, while polling is on (or a script is being debugged), takes
// the first interrupt key press out of the X queue without dispatching
// anything (the connection is read for new keys at most every 10 ms, so
// a statement costs a few nanoseconds and a key is seen within 10 ms); with polling on and the
// interrupt keys enabled it sets interrupt_flag, which the event loop clears. Returns the flag; 0
// at once while polling is off outside the debugger.
int poll_user_interrupt();

// XCheckIfEvent predicate (argument null): true for a key press of Cancel
// or Control with "." or the keypad's decimal. Control with "/" or the
// keypad's divide asks a debugged script to pause and stays queued.
Bool interrupt_key_predicate(Display *display, XEvent *event, XPointer argument);

#endif
