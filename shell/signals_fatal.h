// The fatal signals SIGQUIT, SIGTERM and SIGHUP. The handler only raises a
// flag and writes a byte into a pipe that the event loop watches; the
// shutdown runs on the main thread, from the pipe's input callback or from
// the interrupt poll of a long operation. A second fatal signal, or one
// not acted on within a few seconds, ends the process at once.
#ifndef VORLA_SHELL_SIGNALS_FATAL_H
#define VORLA_SHELL_SIGNALS_FATAL_H

#include <X11/Intrinsic.h>

// Makes the pipe and installs the handlers. False when the pipe cannot be
// made (the handlers are then installed all the same).
bool fatal_signals_install();
// Watches the pipe as an input source of `context`, so that a fatal
// signal wakes the event loop.
void fatal_signals_watch(XtAppContext context);
// Non-zero once a fatal signal came. Cheap: long operations test it at
// every interrupt poll, also while polling is off.
int fatal_signal_pending();
// When a fatal signal came: the fatal exit path (status 1), never
// returning. Otherwise nothing.
void fatal_signal_act();

#endif
