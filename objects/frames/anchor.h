// Frames of drawing objects: anchor cells with fraction bytes, and the
// frames of group members and polygon points kept in 1/16383 of their
// parent's frame. Rectangles are {top, left, bottom, right} in pixels.
#ifndef VORLA_OBJECTS_FRAMES_ANCHOR_H
#define VORLA_OBJECTS_FRAMES_ANCHOR_H

#include <cstdint>

struct DrawObject;

// The full extent of a relative frame: 0 is the parent's top or left
// edge, FRAME_UNITS its bottom or right edge. Stored in documents.
constexpr int32_t FRAME_UNITS = 16383;

// The indexes of AnchorCells::fractions, in the order the edges are kept.
enum { ANCHOR_TOP = 0, ANCHOR_BOTTOM = 1, ANCHOR_LEFT = 2, ANCHOR_RIGHT = 3 };

// The cells an object's frame is anchored to, with a fraction byte per
// edge (top, bottom, left, right) as the window's axes give it: 0 before
// the cell, 1 on its leading edge, 255 beyond it, 1 to 254 inside.
struct AnchorCells {
  int16_t top_row;
  int16_t bottom_row;
  int16_t left_column;
  int16_t right_column;
  uint8_t fractions[4];
};

// Arithmetic of relative frames, in 64 bits so that no pixel or twip
// distance overflows; results past the 32-bit range are clamped to it.
// The position `rel` (0..FRAME_UNITS) stands for between start and end,
// rounded to the nearest.
int32_t rel_to_abs(int32_t rel, int32_t start, int32_t end);
// The relative position of `pos` between start and end, rounded to the
// nearest; 0 when start equals end.
int32_t abs_to_rel(int32_t pos, int32_t start, int32_t end);
// Scales `value` by numerator / denominator, truncated toward zero, in 64
// bits and clamped to 32; 0 when the denominator is 0.
int32_t frame_scale(int32_t value, int32_t numerator, int32_t denominator);

// A group member's frame from its group's frame and its relative frame
// (top, bottom, left, right in FRAME_UNITS, as its anchor field holds it).
void group_member_frame(const int32_t group_frame[4], const int16_t relative[4], int32_t out[4]);
// The same for a member object, whose anchor field holds its relative frame.
void group_object_frame(const int32_t group_frame[4], const DrawObject *member, int32_t out[4]);
// The relative frame of `frame` inside `group_frame` (top, bottom, left,
// right), each clamped to 0..FRAME_UNITS.
void group_relative_frame(const int32_t group_frame[4], const int32_t frame[4], int16_t out[4]);

// The anchor cells of a pixel rectangle of the current worksheet window,
// normalised (below).
void rect_to_anchor(int32_t top, int32_t left, int32_t bottom, int32_t right, AnchorCells *anchor);
// An edge beyond the last pixel of its cell moves to the start of the next
// cell (fraction 0), as long as that does not pass the opposite edge's cell.
void anchor_normalize(AnchorCells *anchor);

// The pixel rectangle of anchor cells in the current worksheet window.
void anchor_pixel_rect(const AnchorCells &anchor, int32_t out[4]);

// The anchor of an object on a sheet, and storing one into it.
AnchorCells object_anchor(const DrawObject *object);
void object_set_anchor(DrawObject *object, const AnchorCells &anchor);
// The packed forms the window's range conversions take: rows and columns
// first in the low 16 bits, last in the high; the four fraction bytes low
// to high top, bottom, left, right.
uint32_t anchor_rows(const AnchorCells &anchor);
uint32_t anchor_columns(const AnchorCells &anchor);
uint32_t anchor_fractions(const AnchorCells &anchor);

#endif
