// Children the program starts and never waits for itself (external
// programs, print jobs, the browser). SIGCHLD reaps exactly these, all
// that have ended, so no zombie stays behind and no status is taken from
// a pipe stream or a shell command that waits for its own child.
#ifndef VORLA_SHELL_SIGNALS_CHILD_H
#define VORLA_SHELL_SIGNALS_CHILD_H

#include <sys/types.h>

// Installs the SIGCHLD handler (stopped children do not signal).
void child_signals_install();
// Hands a started child (`pid` above 0) over to the reaper. False when the
// table is full (the child is then left for the exit of the program to
// collect).
bool child_watch_add(pid_t pid);
// The children handed over that have not been reaped yet.
int child_watch_count();

#endif
