// What scroll bars, sliders and number fields share: lengths in pixels of
// the current port, the trough colour, and moving a drawn thumb along its
// track.
#ifndef VORLA_OBJECTS_CONTROL_TRACK_H
#define VORLA_OBJECTS_CONTROL_TRACK_H

#include <cstdint>

struct ControlRecord;

// Rectangles are {top, left, bottom, right}, both edges included.
inline void track_set_rect(int32_t out[4], int32_t top, int32_t left, int32_t bottom,
                           int32_t right) {
  out[0] = top;
  out[1] = left;
  out[2] = bottom;
  out[3] = right;
}
inline bool track_holds(const int32_t r[4], int32_t v, int32_t h) {
  return v >= r[0] && v <= r[2] && h >= r[1] && h <= r[3];
}

// Below this a range counts as empty.
constexpr double TRACK_RANGE_EPSILON = 1e-14;

// Twips to pixels at the current port's zoomed horizontal or vertical
// resolution, and pixels back to twips.
int32_t track_px(int32_t twips, bool vertical);
int32_t track_twips(int32_t pixels, bool vertical);
// The shade colour follows the fill background colour when that changed.
void track_refresh_shade(ControlRecord *control);
// Fills the rectangle in the control's trough colour (its shade, solid).
void track_fill_trough(const ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                       int32_t right);
// The pointer lies within 400 twips of the content rectangle on every
// side, all four measured at the horizontal resolution.
bool track_pointer_near(const ControlRecord *control, int32_t v, int32_t h);
// Pixel position of `value` along the travel, rounded half up.
int32_t track_offset_of(double value, double from, double range, int32_t travel);
// Moves the thumb (part rectangle PART_THUMB, `length` pixels along the
// track PART_TRACK) to `offset` pixels after the track's leading edge
// (negative: where it is), its trailing edge kept on the track; the old
// pixels are copied to the new place and the uncovered part is filled
// with the trough colour.
void track_move_thumb(ControlRecord *control, int32_t offset, int32_t length, bool vertical);

#endif
