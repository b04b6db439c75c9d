// The cursor's system side: the clock and the X cursor shapes.
#include "graphics/cursor_shapes.h"
#include "shell/cursor.h"

const CursorOps system_cursor_ops = {cursor_clock_hundredths, set_x_cursor_shape};
