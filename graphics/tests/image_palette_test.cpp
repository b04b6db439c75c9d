// Palette bitmaps written into X images: dithered on a planned colormap,
// allocated colour by colour on TrueColor, in either byte order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// After the test library: Xlib defines names it uses.
#include <X11/Xutil.h>

#include "graphics/colormap_plan.h"
#include "graphics/colour_alloc.h"
#include "graphics/image_palette.h"
#include "graphics/tests/colour_display.h"
#include "graphics/xdisplay.h"

namespace {

// Maps small palette bitmaps into X images and reads the result back with XGetPixel. Each test
// calls open to choose a display depth and set up the colormap, then make to build a record and an
// empty X image, and then image_map_palette to fill it. The record only points into palette_ and
// pixels_, so those vectors must stay unchanged in size while it is in use. The display facts and
// colour options are globals, saved by open and put back by TearDown.
class ImagePaletteTest : public ::testing::Test {
 protected:
  void open(int depth) {
    saved_facts_ = xdisplay;
    saved_options_ = color_options;
    // Default options keep the plan independent of what an earlier test left set.
    color_options = ColorOptions{};
    ASSERT_TRUE(colour_display_use(depth));
    color_options_plan();
    ASSERT_EQ(colormap_setup(), 1);
  }
  void TearDown() override {
    // XDestroyImage frees the pixel data along with the image. The pointer is null when a test
    // ended before make.
    if (image_.ximage != nullptr) XDestroyImage(image_.ximage);
    // Done before the saved facts return, so the teardown still sees the display that the setup
    // used.
    colormap_teardown();
    xdisplay = saved_facts_;
    color_options = saved_options_;
  }
  // A bitmap of `width` x `height` with the palette and index bytes given,
  // and an X image of `depth` for it.
  void make(int width, int height, std::vector<uint8_t> palette, std::vector<uint8_t> pixels,
            int depth) {
    palette_ = std::move(palette);
    pixels_ = std::move(pixels);
    // This drops any earlier X image without freeing it, so a test that calls make again must
    // destroy the old one first.
    image_ = ImageRecord{};
    // A palette entry takes four bytes: 8 bytes make 2 colours.
    image_.color_count = static_cast<uint16_t>(palette_.size() / 4);
    image_.width = static_cast<uint16_t>(width);
    image_.height = static_cast<uint16_t>(height);
    image_.palette = palette_.data();
    image_.pixels = pixels_.data();
    image_.ximage = image_create_ximage(nullptr, width, height, depth);
    ASSERT_NE(image_.ximage, nullptr);
    // Allocated with calloc because XDestroyImage releases it with free.
    image_.ximage->data = static_cast<char *>(
        std::calloc(static_cast<size_t>(image_.ximage->bytes_per_line), height));
  }
  XDisplayFacts saved_facts_;
  ColorOptions saved_options_;
  std::vector<uint8_t> palette_, pixels_;
  ImageRecord image_{};
};

TEST_F(ImagePaletteTest, DithersTwoByTwoOnTheCube) {
  open(8);
  make(4, 2, {25, 0, 0, 0, 255, 255, 255, 0}, {0, 0, 1, 1, 0, 0, 1, 1}, 8);
  image_map_palette(&image_, 0);
  unsigned long red[4], white[4];
  // The four results are the cells of a 2 x 2 tile, row by row: pixel (x, y) takes entry 2 * (y %
  // 2) + x % 2, so (0, 1) takes red[2].
  color_dither_2x2(25, 0, 0, red);
  color_dither_2x2(255, 255, 255, white);
  XImage *x = image_.ximage;
  EXPECT_EQ(XGetPixel(x, 0, 0), red[0]);
  EXPECT_EQ(XGetPixel(x, 1, 0), red[1]);
  EXPECT_EQ(XGetPixel(x, 0, 1), red[2]);
  EXPECT_EQ(XGetPixel(x, 1, 1), red[3]);
  // Shows that the dark red really is mixed from different pixels; a flat fill would pass the
  // checks above.
  EXPECT_NE(red[0], red[1]);
  for (int col = 2; col < 4; col++)
    for (int y = 0; y < 2; y++) EXPECT_EQ(XGetPixel(x, col, y), color_plan.white_pixel);
}

TEST_F(ImagePaletteTest, WritesAllocatedPixelsInEitherByteOrder) {
  open(24);
  for (int order : {LSBFirst, MSBFirst}) {
    make(3, 2, {0x12, 0x34, 0x56, 0, 255, 0, 0, 0}, {0, 1, 0, 1, 1, 0}, 24);
    // XGetPixel follows the image's byte order, so the same expected colours hold for both orders.
    image_.ximage->byte_order = order;
    image_map_palette(&image_, 0);
    // The first palette byte lands in the low bits: 0x12, 0x34, 0x56 reads back as 0x563412.
    const uint32_t expected[2][3] = {{0x563412, 0x0000ff, 0x563412},
                                     {0x0000ff, 0x0000ff, 0x563412}};
    for (int y = 0; y < 2; y++)
      for (int col = 0; col < 3; col++)
        EXPECT_EQ(color_pixel_to_rgb(XGetPixel(image_.ximage, col, y)), expected[y][col])
            << order << " " << col << "," << y;
    XDestroyImage(image_.ximage);
    // Cleared so that TearDown does not destroy the last image a second time.
    image_.ximage = nullptr;
  }
}

TEST_F(ImagePaletteTest, SwapsTwoColoursOnAnInvertingServer) {
  open(24);
  ASSERT_EQ(xdisplay.black_pixel, 0u);
  xdisplay.copy_inverted_bug = true;
  make(2, 1, {255, 255, 255, 0, 0, 0, 0, 0}, {0, 1}, 24);
  image_map_palette(&image_, 1);
  // The swap is made in the palette bytes themselves: white, black becomes black, white, so index
  // 0 now gives the black pixel.
  EXPECT_EQ(palette_[0], 0);
  EXPECT_EQ(palette_[4], 255);
  EXPECT_EQ(XGetPixel(image_.ximage, 0, 0), xdisplay.black_pixel);
  EXPECT_EQ(XGetPixel(image_.ximage, 1, 0), xdisplay.white_pixel);
}

TEST_F(ImagePaletteTest, IndexOutsideThePaletteTakesTheFirstColour) {
  open(24);
  // The palette has one colour, so index 7 lies past its end.
  make(2, 1, {0, 0, 255, 0}, {0, 7}, 24);
  image_map_palette(&image_, 0);
  EXPECT_EQ(XGetPixel(image_.ximage, 1, 0), XGetPixel(image_.ximage, 0, 0));
}

TEST_F(ImagePaletteTest, OneBitImagesGoThroughTheImagesOwnStore) {
  open(24);
  // Nine pixels need a second byte in a one-bit row, so the last one checks the step across the
  // byte boundary.
  make(9, 1, {0, 0, 0, 0, 255, 255, 255, 0}, {0, 1, 0, 1, 1, 0, 0, 0, 1}, 1);
  image_map_palette(&image_, 0);
  const unsigned long bits[9] = {0, 1, 0, 1, 1, 0, 0, 0, 1};
  for (int col = 0; col < 9; col++) EXPECT_EQ(XGetPixel(image_.ximage, col, 0), bits[col]) << col;
}

}  // namespace
