// The interrupt key's two switches, which the event loop, the interrupt
// polling, the quit request and the foundation's hooks share. Plain state
// without the toolkit, so that what reads it takes no toolkit in.
#ifndef VORLA_SHELL_INTERRUPT_FLAGS_H
#define VORLA_SHELL_INTERRUPT_FLAGS_H

#include <cstdint>

// Set when an interrupt key was pressed (Cancel, Ctrl-period,
// Ctrl-keypad-decimal); the event loop clears it. While it is set the
// pending error is not shown.
extern int16_t interrupt_flag;
// Non-zero while long operations poll for the interrupt keys (initially
// on); while it is off the interrupt keys ask the debugger to break.
extern int16_t interrupt_polling;

#endif
