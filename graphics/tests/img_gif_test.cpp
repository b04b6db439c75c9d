// The GIF decoder's operations, driven by a stand-in decoder that plays a
// script of calls.
#include "graphics/img_gif.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory.h"
#include "graphics/img_decode.h"
#include "graphics/tests/img_test_util.h"

namespace {

using namespace img_test;

struct GifScript {
  int32_t width, height, colors;
  std::vector<uint8_t> palette;            // 4 bytes a colour
  std::vector<std::vector<uint8_t>> rows;  // each given to the row operation in turn
  int32_t first_row = 0;
};

// Plays the script as the decoder would: begin, palette, rows, end.
int stand_in_decoder(GifSourceFn, const void *user, int32_t, const GifDecodeOps *ops,
                     void *object) {
  const auto *script = static_cast<const GifScript *>(user);
  // A refused begin returns at once with no end_image; a refusal after it goes through end_image
  // with 1, the failure mark.
  if (!ops->begin_image(object, script->width, script->height, script->colors)) return 0;
  if (!ops->set_palette(object, script->palette.data())) return ops->end_image(object, 1);
  int32_t row = script->first_row;
  for (const auto &pixels : script->rows) {
    if (!ops->row(object, row++, pixels.data())) return ops->end_image(object, 1);
  }
  return ops->end_image(object, 0);
}

class ImgGif : public ::testing::Test {
 protected:
  // The hook is a global, so TearDown puts gif_decode back for whatever test runs next.
  void SetUp() override { img_gif_decoder = stand_in_decoder; }
  void TearDown() override { img_gif_decoder = gif_decode; }
  int decode(Picture *p, const GifScript &script) {
    // The size covers the struct alone; the vectors' contents are reached through their own
    // pointers.
    return img_decode_memory(&p->record, reinterpret_cast<const uint8_t *>(&script), sizeof script);
  }
};

const std::vector<uint8_t> WHITE_BLACK = {255, 255, 255, 0, 0, 0, 0, 0};
const std::vector<uint8_t> BLACK_WHITE = {0, 0, 0, 0, 255, 255, 255, 0};

// The count alone does not decide: black and red are two colours and still stay an image.
TEST_F(ImgGif, TwoColoursMakeABitmapAThirdKeepsAnImage) {
  const struct {
    std::vector<uint8_t> palette;
    int32_t colors;
    uint8_t mode;
  } cases[] = {{WHITE_BLACK, 2, IMG_MODE_BITMAP},
               {BLACK_WHITE, 2, IMG_MODE_BITMAP},
               {{0, 0, 0, 0, 255, 255, 255, 0, 255, 0, 0, 0}, 3, IMG_MODE_XIMAGE},
               {{0, 0, 0, 0, 255, 0, 0, 0}, 2, IMG_MODE_XIMAGE}};
  for (const auto &c : cases) {
    Picture p;
    GifScript script{3, 2, c.colors, c.palette, {{0, 1, 1}, {1, 0, 0}}};
    ASSERT_EQ(decode(&p, script), IMG_OK);
    const ImageRecord *image = p.image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mode, c.mode);
    // One byte a pixel and four a colour: 6 + 6 + 8 = 20 for two colours, 24 for three.
    EXPECT_EQ(p.first()->length, 6 + 3 * 2 + 4 * c.colors);
    EXPECT_EQ(p.record.width, 3);
    EXPECT_EQ(p.record.height, 2);
    EXPECT_EQ(p.record.flags, PICT_NATURAL);
    // Index 3 is the first pixel of the second row, so rows lie end to end without padding at
    // width 3.
    EXPECT_EQ(image->pixels[3], 1);
  }
}

// Valid rows and indices stop one below the count: row 1 of a height of 1 and index 2 of two
// colours are both refused, and no partial element is left.
TEST_F(ImgGif, RefusedImages) {
  const struct {
    const char *what;
    GifScript script;
  } cases[] = {
      {"wider than 65,535", {70000, 1, 2, WHITE_BLACK, {}}},
      {"above the pixel limit", {10000, 10000, 2, WHITE_BLACK, {}}},
      {"257 colours", {1, 1, 257, std::vector<uint8_t>(257 * 4), {{0}}}},
      {"row beyond the height", {2, 1, 2, WHITE_BLACK, {{0, 1}}, 1}},
      {"index beyond the palette", {2, 1, 2, WHITE_BLACK, {{0, 2}}}},
  };
  for (const auto &c : cases) {
    Picture p;
    EXPECT_EQ(decode(&p, c.script), IMG_UNKNOWN) << c.what;
    EXPECT_EQ(p.first(), nullptr) << c.what;
  }
}

TEST_F(ImgGif, StoredFileBytesStayFirst) {
  Picture p;
  // Comes from the library's allocator because the picture takes the element over and pict_free
  // releases it.
  auto *stored = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  stored->kind = PICT_KIND_STORED;
  pict_append_element(&p.record, stored);
  ASSERT_EQ(decode(&p, GifScript{1, 1, 2, WHITE_BLACK, {{1}}}), IMG_OK);
  EXPECT_EQ(p.first(), stored);
  ASSERT_NE(stored->next, nullptr);
  EXPECT_EQ(stored->next->kind, PICT_KIND_BITMAP);
  EXPECT_EQ(p.record.width, 0);  // a picture with elements keeps its size
}

}  // namespace
