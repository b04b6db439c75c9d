// The GIF export of a picture's pixel image, checked before any byte of it
// is used.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/memory.h"
#include "graphics/img_decode.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"

namespace {

// What the stand-in writer saw, and what it writes.
struct WriterLog {
  int calls = 0;
  int32_t width = 0, height = 0, colors = 0;
  std::vector<uint8_t> palette;
  std::vector<std::vector<uint8_t>> rows;
  bool fail = false;
};
// Global because the writer is called through a plain function pointer and its object argument
// belongs to the exporter. SetUp replaces it with a fresh log for each test.
WriterLog writer_log;

// Pulls the image through the callbacks as the encoder does and writes a
// recognisable result.
int stand_in_writer(void *object, const GifEncodeOps *ops, GifOutputFn output) {
  WriterLog &log = writer_log;
  log.calls++;
  // The size and colour count have to come first, since the palette and row buffers are sized from
  // them.
  if (!ops->image_info(object, &log.width, &log.height, &log.colors)) return 0;
  log.palette.assign(static_cast<size_t>(log.colors) * 4, 0);
  if (!ops->palette(object, log.palette.data())) return 0;
  std::vector<uint8_t> row(static_cast<size_t>(log.width));
  for (int32_t n = 0; n < log.height; n++) {
    if (!ops->row(object, n, row.data())) return 0;
    log.rows.push_back(row);
  }
  // Fails after the whole image has been read but before any output, the latest point at which
  // nothing has been written yet.
  if (log.fail) return 0;
  const char head[] = "GIF87a";
  // Six bytes leave out the string's terminator. The last row follows, so a 3-pixel-wide image
  // gives 6 + 3 = 9 bytes.
  return output(object, reinterpret_cast<const uint8_t *>(head), 6) &&
         output(object, row.data(), static_cast<int32_t>(row.size()));
}

// A picture with a 3 x 2 pixel image of two colours.
PictRecord *two_colour_picture() {
  auto *picture = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  ImageRecord *image = image_record_new(2, 3, 2);
  const uint8_t palette[8] = {255, 0, 0, 0, 0, 0, 255, 0};
  std::memcpy(image->palette, palette, sizeof palette);
  const uint8_t pixels[6] = {0, 1, 0, 1, 1, 0};
  std::memcpy(image->pixels, pixels, sizeof pixels);
  // From here the picture owns the element and, through it, the image; free_picture releases them
  // together.
  pict_append_element(picture, img_bitmap_element(image));
  return picture;
}

ImageRecord *image_of(PictRecord *picture) {
  // The result of the search is not checked, so the picture must still have its bitmap element.
  return static_cast<ImageRecord *>(pict_find_kind(picture, PICT_KIND_BITMAP)->data);
}

void free_picture(PictRecord *picture) {
  // pict_free releases what the picture holds but not the record, which is freed next. Just the
  // local pointer becomes null; the caller's must not be used again.
  pict_free(picture);
  mem_free_and_null(&picture);
}

class PictGifTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writer_log = WriterLog{};
    gif_writer = stand_in_writer;
  }
  // The writer is a global hook, so the real encoder is put back even after a failed test.
  void TearDown() override { gif_writer = write_gif; }
};

TEST_F(PictGifTest, APixelImageIsEncodedOnce) {
  PictRecord *picture = two_colour_picture();
  EXPECT_EQ(export_picture_gif(picture), 1);
  EXPECT_EQ(writer_log.calls, 1);
  EXPECT_EQ(writer_log.width, 3);
  EXPECT_EQ(writer_log.height, 2);
  EXPECT_EQ(writer_log.colors, 2);
  EXPECT_EQ(writer_log.palette, (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 255, 0}));
  EXPECT_EQ(writer_log.rows, (std::vector<std::vector<uint8_t>>{{0, 1, 0}, {1, 1, 0}}));
  const PictElement *gif = pict_find_kind(picture, PICT_KIND_STORED);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(gif->length, 9);
  EXPECT_EQ(std::memcmp(gif->data, "GIF87a\x01\x01\x00", 9), 0);
  // The second export finds the GIF element.
  EXPECT_EQ(export_picture_gif(picture), 1);
  // Still one call: the second export returned success without encoding again.
  EXPECT_EQ(writer_log.calls, 1);
  free_picture(picture);
}

TEST_F(PictGifTest, AnImageThatFailsTheCheckIsNotEncoded) {
  struct Case {
    const char *what;
    void (*spoil)(PictRecord *);
  };
  const Case cases[] = {
      {"no pixel image",
       [](PictRecord *p) {
         PictElement *e = p->elements;
         // The element is taken off the list before it is freed, so that free_picture does not
         // release it a second time.
         p->elements = nullptr;
         pict_element_free(e);
         mem_free_and_null(&e);
       }},
      {"an index beyond the colours", [](PictRecord *p) { image_of(p)->pixels[4] = 2; }},
      {"no colours", [](PictRecord *p) { image_of(p)->color_count = 0; }},
      {"more than 256 colours", [](PictRecord *p) { image_of(p)->color_count = 257; }},
      {"a length that does not match",
       [](PictRecord *p) { pict_find_kind(p, PICT_KIND_BITMAP)->length += 1; }},
      {"a width the pixels do not have", [](PictRecord *p) { image_of(p)->width = 300; }},
  };
  for (const Case &c : cases) {
    PictRecord *picture = two_colour_picture();
    c.spoil(picture);
    EXPECT_EQ(export_picture_gif(picture), 0) << c.what;
    EXPECT_EQ(pict_find_kind(picture, PICT_KIND_STORED), nullptr) << c.what;
    // Undo what would upset the free functions.
    if (pict_find_kind(picture, PICT_KIND_BITMAP) != nullptr) {
      // The wrong pixel index and the wrong length stay as they are; just the count and the width
      // are set back.
      image_of(picture)->color_count = 2;
      image_of(picture)->width = 3;
    }
    free_picture(picture);
  }
  // Checked once after the loop: in none of the cases was the writer even started.
  EXPECT_EQ(writer_log.calls, 0);
}

TEST_F(PictGifTest, AFailedWriteLeavesThePictureAsItWas) {
  PictRecord *picture = two_colour_picture();
  writer_log.fail = true;
  EXPECT_EQ(export_picture_gif(picture), 0);
  // A failed export must not leave an empty or partial GIF element, which a later export would
  // take for a finished one.
  EXPECT_EQ(pict_find_kind(picture, PICT_KIND_STORED), nullptr);
  free_picture(picture);
}

TEST_F(PictGifTest, TheEncodersGifDecodesToTheSameImage) {
  gif_writer = write_gif;
  PictRecord *picture = two_colour_picture();
  ASSERT_EQ(export_picture_gif(picture), 1);
  const PictElement *gif = pict_find_kind(picture, PICT_KIND_STORED);
  ASSERT_NE(gif, nullptr);
  // Makes sure that the comparison of six bytes below stays inside the data.
  ASSERT_GT(gif->length, 6);
  EXPECT_EQ(std::memcmp(gif->data, "GIF87a", 6), 0);
  PictRecord *back = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  ASSERT_EQ(img_decode_gif(back, static_cast<const uint8_t *>(gif->data), gif->length), 1);
  const ImageRecord *image = image_of(back);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  // Six indices for 3 x 2 pixels, in the same order as in two_colour_picture, so the colours must
  // not be renumbered on the way.
  EXPECT_EQ(std::vector<uint8_t>(image->pixels, image->pixels + 6),
            (std::vector<uint8_t>{0, 1, 0, 1, 1, 0}));
  EXPECT_EQ(std::vector<uint8_t>(image->palette, image->palette + 3),
            (std::vector<uint8_t>{255, 0, 0}));
  free_picture(back);
  free_picture(picture);
}

}  // namespace
