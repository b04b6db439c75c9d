// The press, drag and release steps of the drawing tools that follow the
// pointer with a shape of their own: line, arc, oval, polygon and point.
// Each step takes the point and the event flags (Control snaps).
#ifndef VORLA_OBJECTS_FRAMES_TOOL_STEPS_H
#define VORLA_OBJECTS_FRAMES_TOOL_STEPS_H

#include <cstdint>

void linetool_release(int32_t v, int32_t h, int flags);

void arctool_press(int32_t v, int32_t h, int flags);
void arctool_drag(int32_t v, int32_t h, int flags);
void arctool_release(int32_t v, int32_t h, int flags);

void ovaltool_press(int32_t v, int32_t h, int flags);
void ovaltool_drag(int32_t v, int32_t h, int flags);
void ovaltool_release(int32_t v, int32_t h, int flags);

// 1 when the run started, 0 without a vertex buffer.
int polytool_press(int32_t v, int32_t h, int flags);
// 1 when the run ended (finished or cancelled), 0 while it goes on.
int polytool_release(int32_t v, int32_t h, int flags);
// Ends the run with the vertices placed so far, as an open shape.
void polytool_finish_open();

void pointtool_press(int32_t v, int32_t h);
void pointtool_release();

// The rubber rectangle of the rectangle tools and the arrow's marquee,
// started at the point.
void bandtool_press(int32_t v, int32_t h, int flags);
void bandtool_drag(int32_t v, int32_t h, int flags, int clamp);

#endif
