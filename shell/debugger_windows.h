// The debugger's palette windows as the shell calls them: hiding one on a
// close request, their share of the idle tick and closing them all; and
// their answers to the debugger (script/debugger_window_hooks.h).
#ifndef VORLA_SHELL_DEBUGGER_WINDOWS_H
#define VORLA_SHELL_DEBUGGER_WINDOWS_H

struct WindowRecord;

// Hides the debugger window instead of closing it: its close-request
// event first (a cancel keeps it shown), then hidden by command. 1 when
// hidden, 0 when the script refused or the window went away.
int debugger_hide_window(WindowRecord *window);
// The debugger's work at every idle tick of its window.
void debugger_idle_step(WindowRecord *window);
// Closes every palette window.
void debugger_close_palettes();

// Points the debugger's window hooks at the palettes.
void debugger_windows_install();

#endif
