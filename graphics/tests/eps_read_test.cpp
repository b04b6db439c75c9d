// Reading EPS texts: the bounding box in pixels and the preview bitmap.
#include "graphics/eps_read.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/img_record.h"

namespace {

// Box numbers are points of 1/72 inch, scaled by the resolution and rounded to the nearest pixel:
// 0.4 at 96 dpi is 0.53 and gives 1. The file's order is left, bottom, right, top, and its lower y
// lands in the top field without a flip. Huge values are held at 1048576 either way, and nan
// becomes 0.
TEST(EpsRead, BoundingBoxInPixels) {
  const struct {
    const char *text;
    int32_t h, v;
    int ok;
    EpsBox box;
  } cases[] = {
      {"%!PS\n%%BoundingBox: 0 0 72 36\n", 72, 72, 1, {0, 0, 36, 72}},
      {"%!PS\n%%BoundingBox: 10 20 82 56\n", 144, 72, 1, {20, 20, 56, 164}},
      {"%!PS\n%%BoundingBox: 0.4 0 1.5 1\n", 96, 96, 1, {0, 1, 1, 2}},
      {"%%BoundingBox: (atend)\nx\n%%BoundingBox: 1 2 3 4\n", 72, 72, 1, {2, 1, 4, 3}},
      {"%%BoundingBox: (atend)\nno other box\n", 72, 72, 0, {}},
      {"%!PS\nnothing\n", 72, 72, 0, {}},
      // Fewer than four numbers: not read.
      {"%%BoundingBox: 5\n", 72, 72, 0, {}},
      {"%%BoundingBox: 1 2 3\n", 72, 72, 0, {}},
      {"%%BoundingBox: (atend)\n%%BoundingBox: 1 2\n", 72, 72, 0, {}},
      {"%%BoundingBox: 1e30 -1e30 nan 0\n", 72, 72, 1, {-(1 << 20), 1 << 20, 0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // The -1 values make a field the reader failed to fill show up as a mismatch.
    EpsBox box{-1, -1, -1, -1};
    ASSERT_EQ(ps_read_eps_bounding_box_at(c.text, c.h, c.v, &box), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.bottom, c.box.bottom);
    EXPECT_EQ(box.right, c.box.right);
  }
}

std::string pixels_of(const ImageRecord *image) {
  std::string s;
  for (int y = 0; y < image->height; y++) {
    for (int x = 0; x < image->width; x++) s += image->pixels[y * image->width + x] ? '#' : '.';
    s += '\n';
  }
  return s;
}

// A nonzero sample sets the pixel. At depth 2 the byte 4c splits into 01 00 11 00 and gives
// "#.#.". Rows are padded to whole bytes, so at depth 4 the last digit of 0f10 is dropped for
// width 3. A missing end line or an undefined depth still returns an image, with its pixels all
// zero.
TEST(EpsRead, PreviewSamplesByDepth) {
  const struct {
    const char *text;
    const char *pixels;
  } cases[] = {
      // Depth 1, width 10: 16 samples a row, 10 kept.
      {"x\n%%BeginPreview: 10 2 1 2\n%c0c0\n%3f00\n%%EndPreview\n", "##......##\n..######..\n"},
      // Depth 8, width 3: one sample a byte.
      {"x\n%%BeginPreview: 3 2 8 1\n%00ff01 100000\n%%EndPreview\n", ".##\n#..\n"},
      // Depth 2 and 4: the top bits of each sample.
      {"x\n%%BeginPreview: 4 1 2 1\n%4c\n%%EndPreview\n", "#.#.\n"},
      {"x\n%%BeginPreview: 3 1 4 1\n%0f10\n%%EndPreview\n", ".##\n"},
      // No end line: no sample is read.
      {"x\n%%BeginPreview: 3 1 8 1\n%ffffff\n", "...\n"},
      // A depth no sample is defined for.
      {"x\n%%BeginPreview: 2 1 3 1\n%ffff\n%%EndPreview\n", "..\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    ImageRecord *image = ps_read_eps_preview(c.text);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->color_count, 2);
    EXPECT_EQ(pixels_of(image), c.pixels);
    image_record_free(image);
  }
}

// These return no image at all: no preview, a zero width, a width above 65535, missing numbers,
// and two sides that fit 16 bits but multiply to 4294836225 pixels.
TEST(EpsRead, PreviewsThatAreNotRead) {
  for (const char *text : {"%!PS\nno preview\n", "x\n%%BeginPreview: 0 2 1 1\n%%EndPreview\n",
                           "x\n%%BeginPreview: 70000 1 1 1\n%%EndPreview\n",
                           "x\n%%BeginPreview: 65535 65535 1 1\n%%EndPreview\n",
                           "x\n%%BeginPreview: 10\n%%EndPreview\n"}) {
    EXPECT_EQ(ps_read_eps_preview(text), nullptr) << text;
  }
}

TEST(EpsRead, SamplesEndAtTheDataEnd) {
  // One byte split over two lines, then a lone digit.
  const char data[] = "%% a\n%% 8 1";
  // The end pointer leaves out the terminating null. At four bits a sample, the digits a and 8
  // join across the line break into one byte and give two samples; the lone 1 cannot complete
  // another byte, so the third read returns -1.
  EpsPreviewReader reader{data, data + sizeof data - 1, 4, 0, 2};
  int sample = -1;
  ASSERT_EQ(eps_preview_next_pixel(&reader, &sample), 0);
  EXPECT_EQ(sample, 0xa);
  ASSERT_EQ(eps_preview_next_pixel(&reader, &sample), 0);
  EXPECT_EQ(sample, 0x8);
  EXPECT_EQ(eps_preview_next_pixel(&reader, &sample), -1);
}

}  // namespace
