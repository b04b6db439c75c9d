// Polling the keyboard for the interrupt keys (Cancel, Ctrl-period,
// Ctrl-keypad-decimal) during long operations.
#ifndef VORLA_SHELL_USER_INTERRUPT_H
#define VORLA_SHELL_USER_INTERRUPT_H

// Non-zero when an interrupt key was pressed; it then sets interrupt_flag,
// which the event loop clears.
int poll_user_interrupt();

#endif
