// The pointer shapes a window can show: the cursor kinds 0 to 21 of
// set_cursor_kind (shell/cursor.h), each an X cursor of the screen device
// (graphics/cursor_shapes.h). CURSOR_NORMAL, CURSOR_BUSY_NOW and
// CURSOR_BUSY are the model's (sheet/user_hooks.h).
#ifndef VORLA_GRAPHICS_CURSOR_KINDS_H
#define VORLA_GRAPHICS_CURSOR_KINDS_H

enum {
  CURSOR_ARROW = 0,
  CURSOR_PLUS = 1,  // thick plus: cell selection
  CURSOR_CROSSHAIR = 2,
  CURSOR_ROW_BOUNDARY = 3,
  CURSOR_COLUMN_BOUNDARY = 4,
  CURSOR_TEXT = 6,
  CURSOR_HAND = 7,
  CURSOR_UNCHANGED = 8,  // recorded, the cursor left as it is
  CURSOR_EXCHANGE = 9,
  CURSOR_GRID_POINTER = 10,
  CURSOR_CORNER_BOTTOM_RIGHT = 11,
  CURSOR_CORNER_TOP_RIGHT = 12,
  CURSOR_CORNER_BOTTOM_LEFT = 13,
  CURSOR_CORNER_TOP_LEFT = 14,
  CURSOR_ARROW_DOWN = 15,
  CURSOR_ARROW_LEFT = 16,
  CURSOR_ARROW_RIGHT = 17,
  CURSOR_ARROW_UP = 18,
  CURSOR_SPLIT_LEFT_RIGHT = 19,
  CURSOR_SPLIT_UP_DOWN = 20,
  CURSOR_STACK_POINTER = 21,
  CURSOR_KIND_COUNT = 22,
};

#endif
