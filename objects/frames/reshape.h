// Reshaping the selected objects with the mouse: resizing by a handle,
// moving a line's end and moving the selection. Each ends in the place
// command (resize or move), so it is recorded like any command.
// `selection` is the union of the selected unlocked objects' frames.
#ifndef VORLA_OBJECTS_FRAMES_RESHAPE_H
#define VORLA_OBJECTS_FRAMES_RESHAPE_H

#include <cstdint>

// A press on a handle of the object whose frame is `frame`: TRACK_RESIZE,
// or TRACK_TOOL_IDLE without a selection rectangle (null).
int resize_press(int32_t v, int32_t h, const int32_t frame[4], const int32_t *selection);
void resize_drag(int32_t v, int32_t h, int flags);
void resize_release(int32_t v, int32_t h, int flags);

// A press on an end of a line whose frame is `frame` and whose direction
// bits are `line_flags` (0x1 runs right to left, 0x2 bottom to top):
// TRACK_LINE_END, or TRACK_TOOL_IDLE without a selection rectangle.
int lineend_press(int32_t v, int32_t h, const int32_t frame[4], int line_flags,
                  const int32_t *selection);
void lineend_release(int32_t v, int32_t h, int flags);

// Confines resizes and line ends: each axis to the moving edges that keep
// the selection inside the active area and within 32767 twips (less 12
// pixels); a frozen middle handle does not move its axis.
void resize_set_clamp_rect(int frozen_h, int frozen_v);

// The move of the selection: the band at the selection follows the
// pointer, confined to the clamp rectangle the press set.
void move_press_setup(const int32_t selection[4], int32_t v, int32_t h);
void move_drag(int32_t v, int32_t h);
void objtrack_end_move(int32_t v, int32_t h);

#endif
