// Answers the window questions of scripts and their statements
// (script/event_window_hooks.h) from the registry.
#ifndef VORLA_SHELL_WINDOW_FIND_INSTALL_H
#define VORLA_SHELL_WINDOW_FIND_INSTALL_H

// Points event_window_hooks at the registry: find_window, its walk, its
// event and current windows and a window's own facts.
void shell_install_window_find_hooks();

#endif
