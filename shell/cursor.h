// The mouse cursor kind: the busy cursor requested by long operations and
// commands, and the normal cursor they restore.
#ifndef VORLA_SHELL_CURSOR_H
#define VORLA_SHELL_CURSOR_H

#include <cstdint>

// Cursor kinds of set_cursor_kind.
enum {
  CURSOR_NORMAL = -1,
  CURSOR_BUSY = 5,       // shown one second after the request
  CURSOR_BUSY_NOW = -5,  // shown at once
};

// The cursor kind last set (negative values for special kinds).
extern int16_t current_cursor_kind;
// While non-zero, commands do not request the busy cursor.
extern int16_t busy_cursor_suppressed;

// Sets the cursor kind of the program's windows.
void set_cursor_kind(int kind);

#endif
