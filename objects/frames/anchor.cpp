/*
 * Converts the frames of drawing objects between window coordinates and the two forms in which
 * they are stored. A free object is held by cells: its edges become row and column numbers plus a
 * fraction within the cell, and go back to a rectangle through packed words. A group member
 * instead keeps each edge as a share of the group's frame, counted in FRAME_UNITS, so it follows
 * when the group moves or is resized. Pixel frames are ordered top, left, bottom, right, while
 * relative ones are indexed by the ANCHOR_ constants.
 */
#include "objects/frames/anchor.h"

#include <cstring>

#include "sheet/draw_object.h"
#include "sheetwin/axis.h"

namespace {

int32_t clamp32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int16_t clamp_units(int32_t value) {
  if (value < 0) return 0;
  return static_cast<int16_t>(value > FRAME_UNITS ? FRAME_UNITS : value);
}

// Moves an edge beyond its cell to the start of the next one while that
// stays within the opposite edge's cell.
void normalize_edge(int16_t *index, uint8_t *fraction, int16_t other) {
  // With the opposite edge in cell 5, an edge beyond cell 4 becomes one before cell 5. An edge
  // beyond cell 5 stays, since a step would carry it past the opposite edge.
  if (*fraction != FRACTION_BEYOND || *index >= other) return;
  ++*index;
  *fraction = FRACTION_BEFORE;
}

// The inner casts stop sign extension: a low of -1 would otherwise fill the high half with ones.
// pack(2, 5) gives 0x00050002.
uint32_t pack(int16_t low, int16_t high) {
  return static_cast<uint16_t>(low) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
}

}  // namespace

int32_t rel_to_abs(int32_t rel, int32_t start, int32_t end) {
  const int64_t span = int64_t{end} - start;
  return clamp32(start + (span * rel + FRAME_UNITS / 2) / FRAME_UNITS);
}

int32_t abs_to_rel(int32_t pos, int32_t start, int32_t end) {
  const int64_t span = int64_t{end} - start;
  // An empty span has no shares to measure, and the division below would fail on it.
  if (span == 0) return 0;
  return clamp32(((int64_t{pos} - start) * FRAME_UNITS + (span >> 1)) / span);
}

int32_t frame_scale(int32_t value, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return 0;
  return clamp32(int64_t{value} * numerator / denominator);
}

void group_member_frame(const int32_t group_frame[4], const int16_t relative[4], int32_t out[4]) {
  const int32_t top = group_frame[0], left = group_frame[1];
  const int32_t bottom = group_frame[2], right = group_frame[3];
  out[0] = rel_to_abs(relative[ANCHOR_TOP], top, bottom);
  out[1] = rel_to_abs(relative[ANCHOR_LEFT], left, right);
  out[2] = rel_to_abs(relative[ANCHOR_BOTTOM], top, bottom);
  out[3] = rel_to_abs(relative[ANCHOR_RIGHT], left, right);
}

void group_object_frame(const int32_t group_frame[4], const DrawObject *member, int32_t out[4]) {
  // For a member of a group these four fields hold shares of the group's frame, not row and column
  // numbers.
  const int16_t relative[4] = {member->first_row, member->last_row, member->first_column,
                               member->last_column};
  group_member_frame(group_frame, relative, out);
}

void group_relative_frame(const int32_t group_frame[4], const int32_t frame[4], int16_t out[4]) {
  const int32_t top = group_frame[0], left = group_frame[1];
  const int32_t bottom = group_frame[2], right = group_frame[3];
  // A member that reaches outside the group is pinned to the group's edge, since a share is kept
  // within 0..FRAME_UNITS.
  out[ANCHOR_TOP] = clamp_units(abs_to_rel(frame[0], top, bottom));
  out[ANCHOR_BOTTOM] = clamp_units(abs_to_rel(frame[2], top, bottom));
  out[ANCHOR_LEFT] = clamp_units(abs_to_rel(frame[1], left, right));
  out[ANCHOR_RIGHT] = clamp_units(abs_to_rel(frame[3], left, right));
}

void rect_to_anchor(int32_t top, int32_t left, int32_t bottom, int32_t right, AnchorCells *anchor) {
  sheetwin_x_to_col(left, &anchor->left_column, &anchor->fractions[ANCHOR_LEFT]);
  sheetwin_x_to_col(right, &anchor->right_column, &anchor->fractions[ANCHOR_RIGHT]);
  sheetwin_y_to_row(top, &anchor->top_row, &anchor->fractions[ANCHOR_TOP]);
  sheetwin_y_to_row(bottom, &anchor->bottom_row, &anchor->fractions[ANCHOR_BOTTOM]);
  // Comes last because each left or top edge is compared with the cell found for its opposite
  // edge.
  anchor_normalize(anchor);
}

void anchor_normalize(AnchorCells *anchor) {
  normalize_edge(&anchor->left_column, &anchor->fractions[ANCHOR_LEFT], anchor->right_column);
  normalize_edge(&anchor->top_row, &anchor->fractions[ANCHOR_TOP], anchor->bottom_row);
}

void anchor_pixel_rect(const AnchorCells &anchor, int32_t out[4]) {
  sheetwin_range_rect(anchor_rows(anchor), anchor_columns(anchor), anchor_fractions(anchor), out);
}

AnchorCells object_anchor(const DrawObject *object) {
  AnchorCells anchor{
      object->first_row, object->last_row, object->first_column, object->last_column, {}};
  std::memcpy(anchor.fractions, object->fractions, sizeof anchor.fractions);
  return anchor;
}

void object_set_anchor(DrawObject *object, const AnchorCells &anchor) {
  object->first_row = anchor.top_row;
  object->last_row = anchor.bottom_row;
  object->first_column = anchor.left_column;
  object->last_column = anchor.right_column;
  std::memcpy(object->fractions, anchor.fractions, sizeof object->fractions);
}

uint32_t anchor_rows(const AnchorCells &anchor) { return pack(anchor.top_row, anchor.bottom_row); }

uint32_t anchor_columns(const AnchorCells &anchor) {
  return pack(anchor.left_column, anchor.right_column);
}

uint32_t anchor_fractions(const AnchorCells &anchor) {
  uint32_t packed = 0;
  // Runs downwards so that fraction 0 ends in the lowest byte: 1, 2, 3, 4 pack to 0x04030201.
  for (int i = 3; i >= 0; i--) packed = packed << 8 | anchor.fractions[i];
  return packed;
}
