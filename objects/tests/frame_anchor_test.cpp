// Relative frames of group members and polygon points: rounding at both
// ends, spans far past the 16-bit range, and the edges of anchor cells
// that lie beyond their cell.
#include <gtest/gtest.h>

#include "objects/frames/anchor.h"
#include "sheet/draw_object.h"

namespace {

// Checks the arithmetic that ties objects to groups and cells: positions along an interval held as
// 0 to 16383, scaling, whole frames built from four such positions, and cell anchors with their
// packed forms. Tables of cases hold the exact rounded results, and frames are also converted
// there and back. The case type here serves three tests; for scaling, its start and end hold the
// multiplier and the divisor.
struct RelCase {
  int32_t value, start, end, expected;
};

TEST(FrameAnchor, RelativeToAbsolute) {
  // The results fit start + value * span / 16383 with a half added before truncation. 8191 of
  // 0..100 is 49.997, giving 50. From 100 down to 0 it is -49.997 + 0.5 = -49.497, cut to -49,
  // giving 51.
  const RelCase cases[] = {
      {8191, 0, 100, 50},
      {0, 10, 110, 10},
      {16383, 10, 110, 110},
      {8191, 100, 0, 51},  // a reversed interval: truncated toward zero
      {16383, -500, 500, 500},
      // Far past 131,000 pixels the product no longer fits 32 bits.
      {16383, 0, 200000, 200000},
      {8192, 0, 2000000000, 1000061039},
      {16383, -2000000000, 2000000000, 2000000000},
  };
  for (const RelCase &c : cases)
    EXPECT_EQ(c.expected, rel_to_abs(c.value, c.start, c.end))
        << c.value << " of " << c.start << ".." << c.end;
}

TEST(FrameAnchor, AbsoluteToRelative) {
  // 50 of 100 is 8191.5, rounded up to 8192. The empty interval 7..7 must give 0 instead of
  // dividing by zero, and the last span, 4000000000, is itself beyond a signed 32-bit integer.
  const RelCase cases[] = {
      {100, 0, 100, 16383},
      {0, 0, 1, 0},
      {1, 0, 1, 16383},
      {50, 0, 100, 8192},
      {7, 7, 7, 0},
      {200000, 0, 200000, 16383},
      {100000, 0, 200000, 8192},
      {2000000000, -2000000000, 2000000000, 16383},
  };
  for (const RelCase &c : cases)
    EXPECT_EQ(c.expected, abs_to_rel(c.value, c.start, c.end))
        << c.value << " in " << c.start << ".." << c.end;
}

TEST(FrameAnchor, RoundTripStaysWithinAPixel) {
  const int32_t spans[] = {1, 3, 100, 16383, 140000, 3000000};
  for (int32_t span : spans)
    for (int32_t pos : {0, span / 3, span / 2, span - 1, span}) {
      const int32_t back = rel_to_abs(abs_to_rel(pos, 0, span), 0, span);
      // There are 16383 steps for the whole span, so one step of a long span covers many pixels:
      // for 3000000 it is 183, and the allowance is 184. For 100 it is 1.
      EXPECT_LE(std::abs(back - pos), span / 16383 + 1) << pos << " of " << span;
    }
}

TEST(FrameAnchor, Scale) {
  // 40000 * 65536 passes the signed 32-bit range before the division by 2 brings it back. A zero
  // divisor gives 0, and 8000000000 is held at INT32_MAX.
  const RelCase cases[] = {
      {200000, 65536, 65536, 200000},
      {40000, 65536, 2, 1310720000},
      {-7, 3, 2, -10},  // truncated toward zero
      {5, 1, 0, 0},
      {2000000000, 4, 1, INT32_MAX},
  };
  for (const RelCase &c : cases)
    EXPECT_EQ(c.expected, frame_scale(c.value, c.start, c.end)) << c.value;
}

TEST(FrameAnchor, GroupMemberFrame) {
  // The relative form pairs top with bottom, while frames put top beside left. In the second case
  // the bottom 16383 gives 100 and the right 8191 gives 100 of the 200 width.
  struct Case {
    int32_t group[4];
    int16_t relative[4];  // top, bottom, left, right
    int32_t expected[4];  // top, left, bottom, right
  } const cases[] = {
      {{0, 0, 100, 200}, {0, 16383, 0, 16383}, {0, 0, 100, 200}},
      {{0, 0, 100, 200}, {8191, 16383, 0, 8191}, {50, 0, 100, 100}},
      {{10, 20, 10, 20}, {0, 16383, 0, 16383}, {10, 20, 10, 20}},
      {{0, 0, 300000, 300000}, {4096, 12288, 16383, 16383}, {75005, 300000, 225014, 300000}},
  };
  for (const Case &c : cases) {
    int32_t out[4];
    group_member_frame(c.group, c.relative, out);
    for (int i = 0; i < 4; i++) EXPECT_EQ(c.expected[i], out[i]) << i;
    int16_t back[4];
    // The pixels are compared after the return trip, not the relative numbers, since different
    // numbers can land on one pixel: in the empty third group both 0 and 16383 give 10.
    group_relative_frame(c.group, out, back);
    int32_t again[4];
    group_member_frame(c.group, back, again);
    for (int i = 0; i < 4; i++) EXPECT_EQ(out[i], again[i]) << i;
  }
}

TEST(FrameAnchor, MemberObjectFrameReadsItsAnchorField) {
  DrawObject member{};
  // For a group member the row and column fields hold relative positions, not cells: column 8191
  // across a width of 100 lands at 50.
  member.first_row = 0;
  member.last_row = 16383;
  member.first_column = 8191;
  member.last_column = 16383;
  const int32_t group[4] = {0, 0, 40, 100};
  int32_t out[4];
  group_object_frame(group, &member, out);
  const int32_t expected[4] = {0, 50, 40, 100};
  for (int i = 0; i < 4; i++) EXPECT_EQ(expected[i], out[i]) << i;
}

TEST(FrameAnchor, RelativeFrameClampsOutsideTheGroup) {
  const int32_t group[4] = {0, 0, 100, 100};
  const int32_t frame[4] = {-50, 150, 200, -1};
  int16_t out[4];
  group_relative_frame(group, frame, out);
  // Each edge is clamped by itself and none are swapped, so the left edge 150 becomes 16383 while
  // the right edge -1 becomes 0.
  const int16_t expected[4] = {0, 16383, 16383, 0};
  for (int i = 0; i < 4; i++) EXPECT_EQ(expected[i], out[i]) << i;
}

TEST(FrameAnchor, Normalize) {
  // Fractions run top, bottom, left, right, so the third one goes with the left column. A 255
  // there moves the column from 2 to 3 and resets the fraction to 0.
  struct Case {
    AnchorCells in, expected;
  } const cases[] = {
      // Beyond the left column: the next column from its start.
      {{1, 4, 2, 5, {10, 20, 255, 30}}, {1, 4, 3, 5, {10, 20, 0, 30}}},
      // Beyond the top row.
      {{1, 4, 2, 5, {255, 20, 40, 30}}, {2, 4, 2, 5, {0, 20, 40, 30}}},
      // Equal rows and columns stay.
      {{3, 3, 6, 6, {255, 255, 255, 255}}, {3, 3, 6, 6, {255, 255, 255, 255}}},
      // The far edges are left as they are.
      {{3, 4, 6, 7, {0, 255, 1, 255}}, {3, 4, 6, 7, {0, 255, 1, 255}}},
  };
  for (const Case &c : cases) {
    // Normalising works in place, so it is done on a copy of the constant case.
    AnchorCells a = c.in;
    anchor_normalize(&a);
    EXPECT_EQ(c.expected.top_row, a.top_row);
    EXPECT_EQ(c.expected.bottom_row, a.bottom_row);
    EXPECT_EQ(c.expected.left_column, a.left_column);
    EXPECT_EQ(c.expected.right_column, a.right_column);
    for (int i = 0; i < 4; i++) EXPECT_EQ(c.expected.fractions[i], a.fractions[i]) << i;
  }
}

TEST(FrameAnchor, PackedFormsAndObjectAnchor) {
  const AnchorCells anchor{2, 9, 1, 4, {10, 20, 30, 40}};
  // The far edge goes in the high half: row 9 above row 2 gives 0x00090002. The fractions are
  // packed from the low byte up, so 10 (0x0a) ends up last and 40 (0x28) first.
  EXPECT_EQ(0x00090002u, anchor_rows(anchor));
  EXPECT_EQ(0x00040001u, anchor_columns(anchor));
  EXPECT_EQ(0x281e140au, anchor_fractions(anchor));
  DrawObject object{};
  object_set_anchor(&object, anchor);
  EXPECT_EQ(2, object.first_row);
  EXPECT_EQ(9, object.last_row);
  EXPECT_EQ(1, object.first_column);
  EXPECT_EQ(4, object.last_column);
  const AnchorCells back = object_anchor(&object);
  EXPECT_EQ(anchor_fractions(anchor), anchor_fractions(back));
  EXPECT_EQ(anchor_rows(anchor), anchor_rows(back));
}

}  // namespace
