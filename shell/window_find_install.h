// Answers the model's window questions (sheet/window_find_hooks.h) and
// those of script events (script/event_window_hooks.h) from the registry.
#ifndef VORLA_SHELL_WINDOW_FIND_INSTALL_H
#define VORLA_SHELL_WINDOW_FIND_INSTALL_H

// Points window_find_hooks at find_window, and event_window_hooks at the
// registry's event and current windows.
void shell_install_window_find_hooks();

#endif
