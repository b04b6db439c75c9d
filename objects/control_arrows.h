// The arrow buttons that scroll bars and number fields draw: a triangle
// inscribed in the rectangle, pointing to its side, raised or pressed.
#ifndef VORLA_OBJECTS_CONTROL_ARROWS_H
#define VORLA_OBJECTS_CONTROL_ARROWS_H

#include <cstdint>

struct ControlRecord;

void draw_arrow_left(const ControlRecord *control, const int32_t rect[4], int pressed);
void draw_arrow_right(const ControlRecord *control, const int32_t rect[4], int pressed);
void draw_arrow_up(const ControlRecord *control, const int32_t rect[4], int pressed);
void draw_arrow_down(const ControlRecord *control, const int32_t rect[4], int pressed);

#endif
