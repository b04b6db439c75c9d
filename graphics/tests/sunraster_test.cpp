// Sun raster decoding: the fixtures of both encodings and depths, and
// every size and length the decoder must refuse before it reads or
// allocates.
#include <gtest/gtest.h>

#include "graphics/img_decode.h"
#include "graphics/tests/img_test_util.h"

namespace {

using namespace img_test;

// Colours are 0xRRGGBB, the form the tests compare with what rgb_at returns.
constexpr uint32_t RED = 0xff0000, GREEN = 0x00ff00, BLUE = 0x0000ff, WHITE = 0xffffff,
                   BLACK = 0x000000;

// Gives 1 when the file was decoded into p's record and 0 when it was refused; the byte count is
// passed along, so the cases can test files cut short.
int decode(Picture *p, const Bytes &b) {
  return img_decode_sunraster(&p->record, b.data(), static_cast<int32_t>(b.size()));
}

// The raw and run-length fixtures of a pair share one expected row, so both decoding paths must
// give the same pixels.
TEST(SunRaster, FixturesOfBothEncodingsDecode) {
  struct Case {
    const char *file;
    int width, height;
    std::vector<uint32_t> first_row;
  } cases[] = {
      {"colour8.ras", 7, 3, {RED, RED, RED, RED, GREEN, BLUE, BLUE}},
      {"colour8_rle.ras", 7, 3, {RED, RED, RED, RED, GREEN, BLUE, BLUE}},
      {"mono1.ras", 16, 2, {BLACK, BLACK, BLACK, BLACK, WHITE, WHITE, WHITE, WHITE, BLACK}},
      {"mono1_rle.ras", 16, 2, {BLACK, BLACK, BLACK, BLACK, WHITE, WHITE, WHITE, WHITE, BLACK}},
      // Depth 8 without a colour map: grey levels.
      {"grey8.ras", 5, 2, {BLACK, 0x404040, 0x808080, 0xc8c8c8, WHITE}},
      {"grey8_rle.ras", 5, 2, {BLACK, 0x404040, 0x808080, 0xc8c8c8, WHITE}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    Picture p;
    ASSERT_EQ(decode(&p, fixture(c.file)), 1);
    const ImageRecord *image = p.image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(p.record.width, c.width);
    EXPECT_EQ(p.record.height, c.height);
    EXPECT_EQ(p.record.flags, PICT_NATURAL);
    // The block holds one byte per pixel even for depth 1, four bytes per colour and 6 more: a 7 x
    // 3 image with n colours takes 21 + 4n + 6.
    EXPECT_EQ(p.first()->length, c.width * c.height + 4 * image->color_count + 6);
    // first_row may be shorter than the width: the mono cases list 9 of 16 pixels.
    for (size_t x = 0; x < c.first_row.size(); x++) EXPECT_EQ(rgb_at(image, x, 0), c.first_row[x]);
  }
  // Row 2 is checked because padding errors add up: a 7-pixel row is stored in 8 bytes, so
  // counting the pad as a pixel would shift this row by two.
  Picture p;
  ASSERT_EQ(decode(&p, fixture("colour8.ras")), 1);
  EXPECT_EQ(rgb_at(p.image(), 6, 2), GREEN);  // the last pixel, before the row's pad byte
  EXPECT_EQ(rgb_at(p.image(), 0, 2), WHITE);
}

// Depth-1 rows are padded to 16 bits; depth-8 rows to an even byte count.
TEST(SunRaster, RowsArePadded) {
  Picture mono;
  // Ten pixels take two bytes a row, high bit first: 0xc0 0x40 sets pixels 0, 1 and 9, and 0x00
  // 0x80 sets pixel 8 of the second row.
  ASSERT_EQ(decode(&mono, sun_raster(10, 2, 1, 0, 1, 0, 0, {0xc0, 0x40, 0x00, 0x80})), 1);
  const uint8_t expect_mono[20] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(Bytes(mono.image()->pixels, mono.image()->pixels + 20),
            Bytes(expect_mono, expect_mono + 20));
  Picture grey;
  // The map is stored by plane, three reds, three greens, then three blues, so entry 1 is (10, 10,
  // 10).
  Bytes map = {0, 10, 20, 0, 10, 20, 0, 10, 20};
  Bytes rest = map;
  // Each 3-pixel row ends in a pad byte of 99, which lies outside the 3-colour map and must be
  // neither stored nor checked as an index.
  for (uint8_t v : {0, 1, 2, 99, 2, 1, 0, 99}) rest.push_back(v);
  ASSERT_EQ(decode(&grey, sun_raster(3, 2, 8, 8, 1, 1, 9, rest)), 1);
  EXPECT_EQ(grey.image()->color_count, 3);
  const uint8_t expect_grey[6] = {0, 1, 2, 2, 1, 0};
  EXPECT_EQ(Bytes(grey.image()->pixels, grey.image()->pixels + 6),
            Bytes(expect_grey, expect_grey + 6));
}

TEST(SunRaster, ShortOrMissingMapsGiveWhiteAndBlack) {
  for (uint32_t map_type : {0u, 1u}) {
    Picture p;
    // Two colours need 6 map bytes, so 5 are too few, but they must still be skipped for either
    // map type. The row byte 0x80 then gives pixels 1 and 0, black and white.
    Bytes rest = {1, 2, 3, 4, 5, 0x80, 0x00};  // the 5-byte map, then one depth-1 row
    ASSERT_EQ(decode(&p, sun_raster(2, 1, 1, 2, 1, map_type, 5, rest)), 1) << map_type;
    EXPECT_EQ(p.image()->color_count, 2);
    EXPECT_EQ(rgb_at(p.image(), 0, 0), BLACK);
    EXPECT_EQ(rgb_at(p.image(), 1, 0), WHITE);
  }
}

TEST(SunRaster, RunsExpand) {
  // 0x80 0 is one 0x80; 0x80 n v is n + 1 copies of v.
  Picture p;
  // The 6 encoded bytes expand to 0x80, 0x01 and four 0xff, which is exactly three rows of two
  // bytes.
  ASSERT_EQ(decode(&p, sun_raster(16, 3, 1, 6, 2, 0, 0, {0x80, 0x00, 0x01, 0x80, 0x03, 0xff})), 1);
  const ImageRecord *image = p.image();
  EXPECT_EQ(image->pixels[0], 1);  // 0x80: the first bit
  EXPECT_EQ(image->pixels[1], 0);
  EXPECT_EQ(image->pixels[15], 1);  // 0x01
  EXPECT_EQ(image->pixels[16 * 2 + 15], 1);
}

TEST(SunRaster, RefusedHeadsAndData) {
  // One 8-bit pixel and its pad byte: enough data for a 1 x 1 image, so there only the named
  // header field can cause the refusal.
  const Bytes row = {0, 0};
  // Several cases sit just past a limit: 771 map bytes are 257 colours, a 6-byte map has no index
  // 2, and the short run gives 3 of the 8 bytes needed.
  struct Case {
    const char *what;
    Bytes file;
  } cases[] = {
      {"too short", Bytes(31, 0)},
      {"bad magic",
       [] {
         Bytes b = sun_raster(1, 1, 8, 2, 1, 0, 0, {0, 0});
         b[0] = 0;
         return b;
       }()},
      {"width 0", sun_raster(0, 1, 8, 2, 1, 0, 0, row)},
      {"depth 24", sun_raster(1, 1, 24, 4, 1, 0, 0, {0, 0, 0, 0})},
      {"type 3", sun_raster(1, 1, 8, 2, 3, 0, 0, row)},
      {"raw map", sun_raster(1, 1, 8, 2, 1, 2, 0, row)},
      {"width above 65,535", sun_raster(65536, 1, 1, 0, 1, 0, 0, row)},
      {"above the pixel limit", sun_raster(65535, 65535, 1, 0, 1, 0, 0, row)},
      {"huge sizes", sun_raster(0xffffffff, 0xffffffff, 8, 0, 1, 0, 0, row)},
      {"byte-encoded without length", sun_raster(2, 1, 8, 0, 2, 0, 0, {0, 1})},
      {"standard data too short", sun_raster(4, 2, 8, 0, 1, 0, 0, {0, 1, 0, 1})},
      {"length beyond the data", sun_raster(2, 1, 8, 100, 1, 0, 0, {0, 1})},
      {"map beyond the data", sun_raster(2, 1, 8, 2, 1, 1, 0xfffffff0, {0, 1})},
      {"map above 256 colours", sun_raster(2, 1, 8, 2, 1, 1, 771, Bytes(773, 0))},
      {"index beyond the map", sun_raster(2, 1, 8, 2, 1, 1, 6, {0, 0, 0, 0, 0, 0, 0, 2})},
      {"runs end short", sun_raster(4, 2, 8, 3, 2, 0, 0, {0x80, 0x02, 0x01})},
      {"escape at the end", sun_raster(2, 1, 8, 2, 2, 0, 0, {0x00, 0x80})},
  };
  for (const Case &c : cases) {
    Picture p;
    EXPECT_EQ(decode(&p, c.file), 0) << c.what;
    // A refusal must also leave no block behind in the picture.
    EXPECT_EQ(p.first(), nullptr) << c.what;
  }
}

// A run longer than the image stops at the image's size.
TEST(SunRaster, RunsStopAtTheImageSize) {
  Picture p;
  // Each run stands for 256 bytes while the image needs 2, so the first already fills it; the
  // surplus and the second run do not make decoding fail.
  ASSERT_EQ(decode(&p, sun_raster(2, 1, 8, 6, 2, 0, 0, {0x80, 0xff, 0x01, 0x80, 0xff, 0x01})), 1);
  EXPECT_EQ(p.image()->pixels[0], 1);
  EXPECT_EQ(p.image()->pixels[1], 1);
}

}  // namespace
