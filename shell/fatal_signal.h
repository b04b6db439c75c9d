// A fatal signal caught while a long operation runs: its handler only
// raises a flag, which the interrupt poll acts on.
#ifndef VORLA_SHELL_FATAL_SIGNAL_H
#define VORLA_SHELL_FATAL_SIGNAL_H

// Non-zero once a fatal signal has arrived.
int fatal_signal_pending();
// Runs the shutdown of the exit path and ends the process with status 1.
[[noreturn]] void fatal_signal_shutdown();

#endif
