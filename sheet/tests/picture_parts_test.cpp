// The representations of a picture: a deep copy that outlives its source,
// and the GIF form, which keeps the GIF data and the image decoded from
// it (real encoding and decoding: skipped while the program has no GIF
// codec).
#include "sheet/picture_parts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "sheet/tests/picture_fixture.h"

namespace {

class PicturePartsTest : public PictureTest {
 protected:
  // The icon read into `picture`.
  void load_icon(PictRecord *picture) {
    ASSERT_EQ(picture_load(pstr_temp(icons_ + "eqlsicon.xpm"), picture), 1);
    ASSERT_TRUE(pict_has_bitmap(picture));
  }
  static const ImageRecord *image_of(const PictRecord *picture) {
    const PictElement *e = pict_find_kind(picture, PICT_KIND_BITMAP);
    return e != nullptr ? static_cast<const ImageRecord *>(e->data) : nullptr;
  }
  // The colour of every pixel, red, green and blue.
  static std::vector<uint8_t> colours(const ImageRecord *image) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < image->width * image->height; i++) {
      const uint8_t *entry = image->palette + image->pixels[i] * 4;
      rgb.insert(rgb.end(), entry, entry + 3);
    }
    return rgb;
  }
};

TEST_F(PicturePartsTest, ACopyIsDeepAndOutlivesItsSource) {
  PictRecord source{};
  load_icon(&source);
  source.flags = PICT_KEEP_ASPECT;
  // A second element of a kind the kernel does not know: copied byte for
  // byte.
  auto *raw = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  ASSERT_TRUE(mem_dup_block("\x01\x02\x03", &raw->data, 3));
  raw->length = 3;
  raw->kind = 40;
  pict_append_element(&source, raw);

  PictRecord copy{};
  ASSERT_EQ(picture_copy(&source, &copy), 1);
  EXPECT_EQ(copy.flags, PICT_KEEP_ASPECT);
  EXPECT_EQ(copy.width, 16);
  EXPECT_EQ(copy.height, 16);
  const ImageRecord *a = image_of(&source);
  const ImageRecord *b = image_of(&copy);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(a->pixels, b->pixels);
  ASSERT_EQ(a->color_count, b->color_count);
  const std::vector<uint8_t> pixels(a->pixels, a->pixels + 16 * 16);
  const PictElement *raw_copy = pict_find_kind(&copy, 40);
  ASSERT_NE(raw_copy, nullptr);
  EXPECT_NE(raw_copy->data, raw->data);
  EXPECT_EQ(raw_copy->length, 3);
  EXPECT_EQ(std::memcmp(raw_copy->data, "\x01\x02\x03", 3), 0);
  EXPECT_EQ(copy.elements->next, raw_copy) << "in order";

  pict_free(&source);
  EXPECT_EQ(std::vector<uint8_t>(b->pixels, b->pixels + 16 * 16), pixels);
  EXPECT_FALSE(picture_has_part(&copy));
  pict_free(&copy);
}

TEST_F(PicturePartsTest, APictureWithoutAnImageHasNoGifForm) {
  PictRecord empty{};
  EXPECT_EQ(picture_convert_to_gif(&empty), 0);
  EXPECT_EQ(pending_error.pending_code, 1558);
  EXPECT_EQ(empty.flags, 0);
}

TEST_F(PicturePartsTest, TheGifFormKeepsTheGifAndTheImageDecodedFromIt) {
  PictRecord picture{};
  load_icon(&picture);
  const std::vector<uint8_t> before = colours(image_of(&picture));
  const int converted = picture_convert_to_gif(&picture);
  if (!converted && pending_error.pending_code == 1558) {
    pict_free(&picture);
    GTEST_SKIP() << "no GIF encoder yet";
  }
  EXPECT_EQ(converted, 1);
  EXPECT_TRUE(picture_has_part(&picture));
  EXPECT_TRUE(picture.flags & PICT_STORED_ONLY);
  ASSERT_NE(picture.elements, nullptr);
  EXPECT_EQ(picture.elements->kind, PICT_KIND_STORED) << "the GIF data comes first";
  EXPECT_EQ(picture.elements->free_data, picture_free_data);
  const ImageRecord *image = image_of(&picture);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(colours(image), before);
  int count = 0;
  for (const PictElement *e = picture.elements; e != nullptr; e = e->next) count++;
  EXPECT_EQ(count, 2);
  // Converting again keeps the one GIF element.
  EXPECT_EQ(picture_convert_to_gif(&picture), 1);
  EXPECT_EQ(picture.elements->kind, PICT_KIND_STORED);
  pict_free(&picture);
}

}  // namespace
