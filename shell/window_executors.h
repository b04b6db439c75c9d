// The executors of the commands that work on windows: the worksheet and
// script windows' commands, text editing in controls and editors, controls,
// window operations and help. The command dispatcher leaves them empty
// (script/dispatch_impl.h), so that a program without windows (the batch
// tool) posts error 35 (not available) for those commands; the
// interactive program fills them at start-up.
#ifndef VORLA_SHELL_WINDOW_EXECUTORS_H
#define VORLA_SHELL_WINDOW_EXECUTORS_H

// Fills the dispatcher's window executors; leaves the others as they are.
void window_executors_install();

#endif
