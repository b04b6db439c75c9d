// Picture elements in their stored form: what is written reads back the
// same, and a damaged bitmap element never reaches memory as a bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "graphics/img_decode.h"
#include "graphics/tests/img_test_util.h"

namespace {

using namespace img_test;

// The medium the callbacks write to and read from.
Bytes medium;
// Shared by the callbacks, which are plain functions without state of their own. It must not pass
// the medium's size, or the unsigned subtraction in read_bytes would wrap.
size_t read_at = 0;
int write_calls = 0;

int write_bytes(const uint8_t *bytes, int32_t count) {
  write_calls++;
  // Bytes are appended, so a test clears the medium before it writes an element.
  medium.insert(medium.end(), bytes, bytes + count);
  return 1;
}

int read_bytes(uint8_t *destination, int32_t count) {
  // A negative count is ruled out before the cast, which would turn it into a huge size. A short
  // medium fails the whole read and leaves the position alone.
  if (count < 0 || medium.size() - read_at < static_cast<size_t>(count)) return 0;
  std::memcpy(destination, medium.data() + read_at, static_cast<size_t>(count));
  read_at += static_cast<size_t>(count);
  return 1;
}

// Reads an element of `kind` and `length` from `bytes`.
int read_element(const Bytes &bytes, int16_t kind, int32_t length, PictElement *element) {
  // One test passes the medium itself as the source; assigning a vector to itself leaves it
  // intact.
  medium = bytes;
  read_at = 0;
  *element = PictElement{nullptr, length, kind, nullptr, nullptr};
  return pict_element_read(element, read_bytes);
}

Bytes bitmap_bytes(uint16_t colors, uint16_t width, uint16_t height, const Bytes &palette,
                   const Bytes &pixels) {
  // Three 16-bit fields, low byte first, then four bytes per colour and one per pixel. Nothing is
  // checked against the counts, so the damaged cases can be built here too.
  Bytes b = {uint8_t(colors),     uint8_t(colors >> 8), uint8_t(width),
             uint8_t(width >> 8), uint8_t(height),      uint8_t(height >> 8)};
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

TEST(PictElement, BitmapWrittenAndReadBackIsTheSame) {
  Picture p;
  const Bytes file = fixture("colour8.ras");
  ASSERT_EQ(img_decode_memory(&p.record, file.data(), int32_t(file.size())), IMG_OK);
  medium.clear();
  write_calls = 0;
  ASSERT_EQ(pict_element_write(p.first(), write_bytes), 1);
  EXPECT_EQ(write_calls, 3);  // header, palette, pixels
  // The element's length is its stored size: 6 header bytes, 4 per colour and 1 per pixel.
  EXPECT_EQ(medium.size(), size_t(p.first()->length));
  PictElement back{};
  ASSERT_EQ(read_element(medium, PICT_KIND_BITMAP, p.first()->length, &back), 1);
  const auto *a = p.image();
  const auto *b = static_cast<const ImageRecord *>(back.data);
  EXPECT_EQ(b->color_count, a->color_count);
  EXPECT_EQ(b->width, a->width);
  EXPECT_EQ(b->height, a->height);
  EXPECT_EQ(std::memcmp(a->palette, b->palette, a->color_count * 4u), 0);
  EXPECT_EQ(std::memcmp(a->pixels, b->pixels, a->width * a->height), 0);
  // The flags are not part of the stored form, so they come back as 0.
  EXPECT_EQ(b->flags, 0);
  pict_element_free(&back);
}

TEST(PictElement, DamagedBitmapsAreRefused) {
  // Two colours of four bytes. With the 6-byte header and two pixels a good element takes 6 + 8 +
  // 2 = 16 bytes, which makes the 15 given below one too short.
  const Bytes pal2 = {255, 255, 255, 0, 0, 0, 0, 0};
  struct Case {
    const char *what;
    Bytes bytes;
    int32_t length;  // 0: the bytes' size
  } cases[] = {
      {"good", bitmap_bytes(2, 2, 1, pal2, {0, 1}), 0},
      {"257 colours", bitmap_bytes(257, 1, 1, Bytes(257 * 4, 0), {0}), 0},
      {"length one more", bitmap_bytes(2, 2, 1, pal2, {0, 1, 0}), 0},
      {"length one less", bitmap_bytes(2, 2, 1, pal2, {0}), 0},
      {"length given short", bitmap_bytes(2, 2, 1, pal2, {0, 1}), 15},
      {"index at the count", bitmap_bytes(2, 2, 1, pal2, {0, 2}), 0},
      {"no colours", bitmap_bytes(0, 2, 1, {}, {0, 0}), 0},
      {"width 0", bitmap_bytes(2, 0, 1, pal2, {}), 0},
      {"above the pixel limit", bitmap_bytes(1, 65535, 65535, {1, 2, 3, 0}, {}), 0},
      {"header cut", Bytes{2, 0, 2}, 0},
      {"input ends early", bitmap_bytes(2, 2, 1, pal2, {0, 1}), 0},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    int32_t length = c.length != 0 ? c.length : int32_t(c.bytes.size());
    // 65535 x 65535 is 4,294,836,225 pixels, more than an int32_t can hold, so this case claims
    // the largest length there is.
    if (std::string(c.what) == "above the pixel limit") length = INT32_MAX;
    // The length was taken before the last byte goes, so the element claims 16 bytes while the
    // medium holds 15.
    if (std::string(c.what) == "input ends early") c.bytes.pop_back();
    PictElement e{};
    int ok = read_element(c.bytes, PICT_KIND_BITMAP, length, &e);
    EXPECT_EQ(ok, std::string(c.what) == "good");
    // A refused element must leave no data behind, so freeing it below works on a null pointer.
    EXPECT_EQ(e.data == nullptr, !ok);
    pict_element_free(&e);
  }
}

TEST(PictElement, EpsAndRawKinds) {
  const Bytes eps = fixture("preview.eps");
  for (int16_t kind : std::initializer_list<int16_t>{PICT_KIND_EPS, PICT_KIND_EPS_PREVIEW, 5}) {
    SCOPED_TRACE(kind);
    PictElement e{};
    ASSERT_EQ(read_element(eps, kind, int32_t(eps.size()), &e), 1);
    PictElement copy{};
    ASSERT_EQ(pict_element_copy(&e, &copy), 1);
    EXPECT_EQ(copy.length, e.length);
    medium.clear();
    // Writing the copy and not the element that was read shows that reading, copying and writing
    // together keep each byte.
    ASSERT_EQ(pict_element_write(&copy, write_bytes), 1);
    EXPECT_EQ(medium, eps);
    if (kind == PICT_KIND_EPS_PREVIEW) {
      EXPECT_NE(static_cast<EpsRecord *>(copy.data)->preview, nullptr);
    }
    pict_element_free(&e);
    pict_element_free(&copy);
  }
  // Kind 12 needs its preview.
  const Bytes plain = fixture("plain.eps");
  PictElement e{};
  EXPECT_EQ(read_element(plain, PICT_KIND_EPS_PREVIEW, int32_t(plain.size()), &e), 0);
  EXPECT_EQ(read_element(plain, PICT_KIND_EPS, int32_t(plain.size()), &e), 1);
  pict_element_free(&e);
}

TEST(PictElement, CopiedBitmapsAreTheirOwn) {
  Picture p;
  const Bytes file = fixture("mono1.ras");
  ASSERT_EQ(img_decode_memory(&p.record, file.data(), int32_t(file.size())), IMG_OK);
  PictElement copy{};
  ASSERT_EQ(pict_element_copy(p.first(), &copy), 1);
  const auto *twin = static_cast<const ImageRecord *>(copy.data);
  EXPECT_NE(twin, p.image());
  // The pixels are equal but the records differ, so freeing the copy must leave the picture
  // usable.
  EXPECT_EQ(std::memcmp(twin->pixels, p.image()->pixels, 32), 0);
  EXPECT_EQ(copy.length, p.first()->length);
  pict_element_free(&copy);
}

TEST(PictElement, NaturalSize) {
  Picture none;
  // A marker value: a picture without elements has no natural size, and the call must leave the
  // old width in place.
  none.record.width = 3;
  EXPECT_EQ(pict_natural_size(&none.record), 0);
  EXPECT_EQ(none.record.width, 3);

  Picture eps;
  const Bytes text = fixture("plain.eps");
  ASSERT_EQ(img_decode_memory(&eps.record, text.data(), int32_t(text.size())), IMG_OK);
  // Cleared so that the 193 below can come just from pict_natural_size and not from the decoder.
  eps.record.width = 0;
  ASSERT_EQ(pict_natural_size(&eps.record), 1);
  EXPECT_EQ(eps.record.width, 193);
  EXPECT_EQ(eps.record.height, 97);

  Picture both = {};
  const Bytes ras = fixture("colour8.ras");
  // The EPS goes in before the bitmap, so the width of 7 shows that the kind decides and not the
  // order of decoding.
  ASSERT_EQ(img_decode_memory(&both.record, text.data(), int32_t(text.size())), IMG_OK);
  ASSERT_EQ(img_decode_memory(&both.record, ras.data(), int32_t(ras.size())), IMG_OK);
  ASSERT_EQ(pict_natural_size(&both.record), 1);
  EXPECT_EQ(both.record.width, 7);  // the bitmap first
  EXPECT_TRUE(pict_has_bitmap(&both.record));
}

}  // namespace
