// Points and rectangles as the windows and controls use them: a rectangle
// is {top, left, bottom, right} with both edges included.
#ifndef VORLA_FOUNDATION_RECT_POINT_H
#define VORLA_FOUNDATION_RECT_POINT_H

#include <cstdint>

// Whether the point lies inside the rectangle, edges included.
bool point_in_rect(int32_t v, int32_t h, int32_t top, int32_t left, int32_t bottom, int32_t right);
// Which of the four triangles cut by the rectangle's diagonals holds the
// point: 1 right, 2 top, 3 left, 4 bottom; 0 outside the rectangle or for
// a rectangle without height or width.
int rect_quadrant_of_point(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t v,
                           int32_t h);

#endif
