// Quitting: closing every window before the process ends, once.
#ifndef VORLA_SHELL_QUIT_H
#define VORLA_SHELL_QUIT_H

#include <cstdint>

// Set once app_quit_all has closed everything.
extern int16_t quit_done;

// Closes every window (asking about unsaved work unless quitting quietly)
// and then shuts the debugger down. 1 when everything is closed, also
// when it was before; 0 when a window refused to close (window_options
// then as before) or when a quit event's handler is running (error 1025).
int app_quit_all();
// 1 once app_quit_all has succeeded or a quit has been asked for.
int is_quitting();

#endif
