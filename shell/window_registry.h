// The window registry: the open windows by type, the window under
// definition by a script, and the lookups of the special windows.
#ifndef VORLA_SHELL_WINDOW_REGISTRY_H
#define VORLA_SHELL_WINDOW_REGISTRY_H

struct WindowRecord;

// The window a script is defining (not yet registered), or null. While it
// is set the pending error is not shown in a message box.
extern WindowRecord *defining_window;

// Finds a window by selector: -1 the active document window, 0 the front
// worksheet window, -3 the window a running script event handler addresses,
// -4 the window the multi-target fill addresses, -9 the window of text
// insertion. Null when there is none.
WindowRecord *find_window(int selector);

#endif
