// The feedback and pointer confinement the drawing tools and reshaping
// drags share: the clamp rectangle, snapping to cell edges, the rubber
// rectangle and the rubber line, all drawn in highlight mode inside the
// scrolling pane of the current worksheet window.
#ifndef VORLA_OBJECTS_FRAMES_TOOL_FEEDBACK_H
#define VORLA_OBJECTS_FRAMES_TOOL_FEEDBACK_H

#include <cstdint>

// A pane of the current worksheet window (the layout's PANE_*); all 0
// without a window.
void objtrack_pane(int pane, int32_t out[4]);
// Whether the point lies within the scrolling pane, one pixel of slack at
// its top and left.
bool objtrack_in_pane(const int32_t point[2]);
// The scrolling pane with that slack.
void objtrack_object_area(int32_t out[4]);

// Confines the run to the object area within the document's active
// area (the pressed point alone when they do not meet).
void tool_set_clamp_rect(int32_t v, int32_t h);
void tool_clamp_point(int32_t point[2]);
// Moves the point to the nearer edge of its cell on each axis.
void snap_point_to_grid(int32_t point[2]);
// Snaps with Control (TRACK_KEY_CONTROL in `flags`), then clamps.
void tool_snap_clamp(int32_t point[2], int flags);

// Normalises `rect` in place and shows the band there, erasing the one
// shown before.
void rubber_rect_show(int32_t rect[4]);
void rubber_rect_remove();

// The rubber line from a fixed point: starting it, following the point
// (snapped with Control, clamped) and erasing it.
void linetool_press(int32_t v, int32_t h, int flags);
void linetool_drag(int32_t v, int32_t h, int flags);
void linetool_erase();

// Queues a repaint of `r` (the panes' pixels) on the screen, past any
// zoom of the window's drawing; nothing without a screen.
void objtrack_repaint(const int32_t r[4]);

// Runs `draw` clipped to the scrolling pane.
void objtrack_clipped(void (*draw)(const int32_t *values), const int32_t *values);

#endif
