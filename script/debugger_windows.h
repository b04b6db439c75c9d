// The debugger's own window as the shell calls it: hiding it on a close
// request and its share of the idle tick.
#ifndef VORLA_SCRIPT_DEBUGGER_WINDOWS_H
#define VORLA_SCRIPT_DEBUGGER_WINDOWS_H

struct WindowRecord;

// Hides the debugger window instead of closing it: its close-request
// event first (a cancel keeps it shown), then hidden by command. 1 when
// hidden, 0 when the script refused or the window went away.
int debugger_hide_window(WindowRecord *window);
// The debugger's work at every idle tick of its window.
void debugger_idle_step(WindowRecord *window);

#endif
