// Fitting a picture into a rectangle by its own fit mode.
#ifndef VORLA_SHEET_PICTURE_FIT_H
#define VORLA_SHEET_PICTURE_FIT_H

#include <cstdint>

struct PictRecord;
struct Rect;

// Fits the picture's natural size into `rect` (inclusive edges): flag 2
// centres it at natural size, flag 1 scales it to the largest size of the
// same aspect ratio centred along the free axis, otherwise it fills the
// rectangle. `rect` becomes the area taken; the size is given out.
void picture_fit_rect(const PictRecord *picture, Rect *rect, int32_t *width, int32_t *height);

#endif
