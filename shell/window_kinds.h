// Walking the open windows of one kind in registry order.
#ifndef VORLA_SHELL_WINDOW_KINDS_H
#define VORLA_SHELL_WINDOW_KINDS_H

struct WindowRecord;

// Window kinds that the worksheet model walks.
enum { WINDOW_KIND_WORKSHEET = 0, WINDOW_KIND_SCRIPT_EDITOR = 7, WINDOW_KIND_PALETTE = 14 };

// The first open window of `kind`, or null.
WindowRecord *first_window_of_kind(int kind);
// The next open window of `kind` after `window`, or null.
WindowRecord *next_window_of_kind(WindowRecord *window, int kind);

#endif
