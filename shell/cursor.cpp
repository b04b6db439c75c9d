#include "shell/cursor.h"

#include "graphics/cursor_shapes.h"

int16_t current_cursor_kind = CURSOR_NORMAL;
int16_t busy_cursor_suppressed;

void set_cursor_kind(int kind) {
  current_cursor_kind = static_cast<int16_t>(kind);
  set_x_cursor_shape(kind == CURSOR_BUSY_NOW ? CURSOR_BUSY : kind);
}
