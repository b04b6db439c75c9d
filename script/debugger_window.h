// The debugger's own window as the debugger sees it.
#ifndef VORLA_SCRIPT_DEBUGGER_WINDOW_H
#define VORLA_SCRIPT_DEBUGGER_WINDOW_H

struct WindowRecord;

// Hides the debugger window after its close request (script event 12):
// it becomes hidden by command and is hidden. 1 when hidden, 0 when the
// request was cancelled.
int debugger_hide_window(WindowRecord *window);

#endif
