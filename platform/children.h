// Children the program starts and never waits for itself (external
// programs, print jobs, the browser). SIGCHLD reaps exactly these, all
// that have ended, so no zombie stays behind and no status is taken from
// a pipe stream or a shell command that waits for its own child.
#ifndef VORLA_PLATFORM_CHILDREN_H
#define VORLA_PLATFORM_CHILDREN_H

#include <sys/types.h>

// Installs the SIGCHLD handler (stopped children do not signal).
void platform_child_signals_install();
// Hands a started child over to the reaper. False when `pid` is not above
// 0 or the table is full (the child is then left for the exit of the program to
// collect).
bool platform_child_watch_add(pid_t pid);
// platform_child_watch_add for a child whose failure the user is told of (a print
// job): when it ends with a status other than 0, the status is kept for
// platform_child_watch_take_failure.
bool platform_child_watch_add_reported(pid_t pid);
// The exit status of the last reported child that failed (128 + the
// signal when one ended it), forgotten once taken; 0 when none failed.
int platform_child_watch_take_failure();
// The children handed over that have not been reaped yet.
int platform_child_watch_count();

#endif
