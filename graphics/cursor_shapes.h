// The X cursor of each cursor kind, shown in the current port's window.
#ifndef VORLA_GRAPHICS_CURSOR_SHAPES_H
#define VORLA_GRAPHICS_CURSOR_SHAPES_H

#include "graphics/cursor_kinds.h"

// One X cursor per kind, made once at start-up by create_cursors; kind 8
// has none.
extern unsigned long cursor_table[CURSOR_KIND_COUNT];
// The window and kind last given to X, so that repeated requests cost
// nothing.
extern unsigned long cursor_last_window;
extern int cursor_last_kind;

// Shows the kind's cursor in the current port's window. Nothing changes
// while a drag is tracked, without a port window, or when the window and
// kind are the last ones; kind 8 and kinds outside 0..21 are only
// recorded.
void set_x_cursor_shape(int kind);

#endif
