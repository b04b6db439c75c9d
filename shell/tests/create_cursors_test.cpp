// The drawn cursors, without X: their art, hot spots and bitmaps.
#include "shell/create_cursors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "shell/cursor.h"

namespace {

// The first two tests walk the table from bitmap_cursor_art, which gives its length through count;
// the third packs hand-made art with bitmap_cursor_bits. In the art '#' sets source and mask, 'o'
// the mask alone and '.' neither.
TEST(CreateCursors, EveryBitmapKindIsDrawnOnceWithItsHotSpot) {
  struct Hot {
    int kind;
    unsigned x, y;
  } hot_spots[] = {{1, 8, 8},    {2, 8, 8},   {3, 8, 8},   {4, 8, 8},  {5, 8, 8},   {10, 8, 8},
                   {11, 14, 14}, {12, 14, 1}, {13, 1, 14}, {14, 1, 1}, {15, 8, 14}, {16, 1, 8},
                   {17, 14, 8},  {18, 8, 1},  {19, 7, 8},  {20, 7, 8}, {21, 5, 3}};
  int count = 0;
  const BitmapCursorArt *art = bitmap_cursor_art(&count);
  // With 17 entries and 17 different kinds each found below, none can be there twice.
  ASSERT_EQ(count, 17);
  for (const Hot &h : hot_spots) {
    SCOPED_TRACE(testing::Message() << "kind " << h.kind);
    const BitmapCursorArt *found = nullptr;
    for (int i = 0; i < count; i++)
      if (art[i].kind == h.kind) found = &art[i];
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->hot_x, h.x);
    EXPECT_EQ(found->hot_y, h.y);
  }
}

TEST(CreateCursors, ArtIsSixteenSquareWithTheHotSpotShown) {
  int count = 0;
  const BitmapCursorArt *art = bitmap_cursor_art(&count);
  std::set<std::string> shapes;
  for (int i = 0; i < count; i++) {
    SCOPED_TRACE(testing::Message() << "kind " << art[i].kind);
    std::string all;
    for (const char *row : art[i].rows) {
      ASSERT_EQ(strlen(row), 16u);
      EXPECT_EQ(strspn(row, "#o."), 16u);
      all += row;
    }
    // The row is y and the column x, so (14, 1) reads rows[1][14].
    EXPECT_NE(art[i].rows[art[i].hot_y][art[i].hot_x], '.');
    EXPECT_TRUE(shapes.insert(all).second) << "drawn twice";
  }
}

TEST(CreateCursors, BitmapsPutTheFirstPixelInTheLowBit) {
  BitmapCursorArt art{CURSOR_PLUS, 0, 0, {}};
  // The empty braces leave the rows null, so each needs a string before packing.
  for (const char *&row : art.rows) row = "................";
  art.rows[0] = "#o.......#......";
  art.rows[15] = "...............o";
  char source[32], mask[32];
  bitmap_cursor_bits(art, source, mask);
  // Each row takes two bytes: '#' in column 9 is bit 1 of byte 1, 0x02.
  EXPECT_EQ(static_cast<unsigned char>(source[0]), 0x01);
  EXPECT_EQ(static_cast<unsigned char>(mask[0]), 0x03);
  EXPECT_EQ(static_cast<unsigned char>(source[1]), 0x02);
  EXPECT_EQ(static_cast<unsigned char>(source[31]), 0x00);
  // Without the cast, 0x80 would compare as -128 where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(mask[31]), 0x80);
}

}  // namespace
