// Decoding image data and files into pictures: the decoders' order, the
// formats read through the X libraries, EPS, and what a picture keeps.
#include "graphics/img_decode.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "foundation/tests/mem_sweep.h"
#include "graphics/tests/img_test_util.h"

// The address sanitizer's count of the heap in use, in its builds.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

using namespace img_test;

int decode(Picture *p, const Bytes &b) {
  return img_decode_memory(&p->record, b.data(), static_cast<int32_t>(b.size()));
}

int decode_text(Picture *p, const std::string &text) {
  return decode(p, Bytes(text.begin(), text.end()));
}

TEST(ImgDecode, XBitmapIsWhiteAndBlack) {
  Picture p;
  ASSERT_EQ(decode(&p, fixture("mono16x2.xbm")), IMG_OK);
  const ImageRecord *image = p.image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->mode, IMG_MODE_BITMAP);
  EXPECT_EQ(p.first()->length, 16 * 2 + 14);
  EXPECT_EQ(p.record.flags, PICT_NATURAL);
  const char *rows[] = {"1111000010110011", "0000000001111111"};
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 16; x++) {
      EXPECT_EQ(rgb_at(image, x, y), rows[y][x] == '1' ? 0x000000u : 0xffffffu) << x << "," << y;
    }
  }
}

TEST(ImgDecode, XPixmapKeepsItsColours) {
  Picture p;
  ASSERT_EQ(decode(&p, fixture("colour7x3.xpm")), IMG_OK);
  const ImageRecord *image = p.image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->color_count, 4);
  EXPECT_EQ(p.first()->length, 7 * 3 + 4 * 4 + 6);
  EXPECT_EQ(rgb_at(image, 0, 0), 0xff0000u);
  EXPECT_EQ(rgb_at(image, 4, 0), 0x00ff00u);
  EXPECT_EQ(rgb_at(image, 5, 0), 0x0000ffu);
  EXPECT_EQ(rgb_at(image, 0, 2), 0xffffffu);
}

// The pixels of a plain (P3) PPM fixture as 0xRRGGBB, row after row.
std::vector<uint32_t> ppm_pixels(const std::string &name, int *width, int *height) {
  std::ifstream in(std::string(VORLA_TEST_DATA_DIR) + "/" + name);
  std::string magic;
  int most = 0;
  in >> magic >> *width >> *height >> most;
  std::vector<uint32_t> pixels;
  for (unsigned r, g, b; in >> r >> g >> b;) pixels.push_back(r << 16 | g << 8 | b);
  return pixels;
}

// More colours than a palette holds are merged: each pixel keeps its
// colour within a cell of 8 reds, 8 greens and 4 blues.
TEST(ImgDecode, XPixmapOfMoreThan256ColoursIsMerged) {
  int width = 0, height = 0;
  const std::vector<uint32_t> expected = ppm_pixels("colour300.ppm", &width, &height);
  ASSERT_EQ(expected.size(), 300u);
  Picture p;
  ASSERT_EQ(decode(&p, fixture("colour300.xpm")), IMG_OK);
  const ImageRecord *image = p.image();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, width);
  ASSERT_EQ(image->height, height);
  EXPECT_LE(image->color_count, 256);
  EXPECT_EQ(p.first()->length, width * height + 4 * image->color_count + 6);
  auto near = [](uint32_t a, uint32_t b, int shift, int most) {
    return std::abs(static_cast<int>((a >> shift) & 0xff) -
                    static_cast<int>((b >> shift) & 0xff)) <= most;
  };
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      const uint32_t want = expected[y * width + x], got = rgb_at(image, x, y);
      EXPECT_TRUE(near(want, got, 16, 31) && near(want, got, 8, 31) && near(want, got, 0, 63))
          << x << "," << y << ": " << std::hex << want << " shown as " << got;
    }
  }
}

TEST(ImgDecode, XPixmapColourForms) {
  const std::string head = "/* XPM */\nstatic char *x[] = {\"2 1 2 1\",\"a c ";
  const struct {
    const char *color;
    uint32_t rgb;
  } cases[] = {{"#f00", 0xff0000},
               {"#00ff00", 0x00ff00},
               {"#00000000ffff", 0x0000ff},
               {"None", 0xffffff},
               {"#123456789", 0x124578}};
  for (const auto &c : cases) {
    Picture p;
    ASSERT_EQ(decode_text(&p, head + c.color + "\",\"b c #000000\",\"ab\"};\n"), IMG_OK) << c.color;
    EXPECT_EQ(rgb_at(p.image(), 0, 0), c.rgb) << c.color;
  }
  Picture bad;
  EXPECT_EQ(decode_text(&bad, head + "#12345\",\"b c #000000\",\"ab\"};\n"), IMG_UNKNOWN);
}

// Data cut short inside a comment or a string, or no data at all, is
// refused; the pixmap library never reads past the data's end.
TEST(ImgDecode, XPixmapCutShortIsRefused) {
  const std::string whole = "/* XPM */\nstatic char *x[] = {\"1 1 1 1\",\"a c #ff0000\",\"a\"};\n";
  const struct {
    const char *what;
    Bytes data;
  } cases[] = {
      {"ends inside a comment", fixture("comment-cut.xpm")},
      {"ends inside the colour table", fixture("colour300-cut.xpm")},
      {"ends inside a string", Bytes(whole.begin(), whole.begin() + 40)},
      {"ends inside the first comment", Bytes(whole.begin(), whole.begin() + 5)},
  };
  for (const auto &c : cases) {
    Picture p;
    EXPECT_EQ(img_decode_xpm(&p.record, c.data.data(), static_cast<int32_t>(c.data.size())), 0)
        << c.what;
    EXPECT_EQ(p.first(), nullptr) << c.what;
  }
  Picture sound;
  EXPECT_EQ(img_decode_xpm(&sound.record, reinterpret_cast<const uint8_t *>(whole.data()),
                           static_cast<int32_t>(whole.size())),
            1);
  Picture empty;
  EXPECT_EQ(img_decode_xpm(&empty.record, nullptr, 0), 0);
  EXPECT_EQ(img_decode_memory(&empty.record, nullptr, 0), IMG_UNKNOWN);
  EXPECT_EQ(empty.first(), nullptr);
}

// The heap in use: the leak checker names the pixmap library's own leaks
// as expected ones, so what it keeps is counted here.
size_t heap_in_use() {
  if (__sanitizer_get_current_allocated_bytes != nullptr)
    return __sanitizer_get_current_allocated_bytes();
  return mallinfo2().uordblks;
}

// A colour line cut by a newline inside its string is refused before the
// pixmap library sees it: the library would keep part of it.
TEST(ImgDecode, XPixmapColourLineCutByANewline) {
  const Bytes cut = fixture("colour-line-cut.xpm");
  ASSERT_FALSE(cut.empty());
  Picture first;
  EXPECT_EQ(img_decode_xpm(&first.record, cut.data(), static_cast<int32_t>(cut.size())), 0);
  const size_t before = heap_in_use();
  for (int i = 0; i < 100; i++) {
    Picture p;
    EXPECT_EQ(img_decode_xpm(&p.record, cut.data(), static_cast<int32_t>(cut.size())), 0);
  }
  EXPECT_LT(heap_in_use(), before + 100);
  // A newline between strings, or in a pixel line, is no colour line.
  const std::string split =
      "/* XPM */\nstatic char *x[] = {\n\"1 1 1 1\",\n\"a c #ff0000\",\n\"a\"\n};\n";
  Picture sound;
  EXPECT_EQ(decode_text(&sound, split), IMG_OK);
}

// Memory running out anywhere in a decoder leaves the picture as it was,
// and nothing behind.
TEST(ImgDecode, FailedAllocationsLeaveThePictureAsItWas) {
  for (const char *name : {"colour8.ras", "colour8_rle.ras", "mono1_rle.ras", "grey8.ras",
                           "mono16x2.xbm", "colour7x3.xpm", "colour300.xpm", "preview.eps"}) {
    SCOPED_TRACE(name);
    const Bytes data = fixture(name);
    Picture p;
    const long runs = mem_sweep(
        false,
        [&] {
          pict_free(&p.record);
          p.record = PictRecord{};
        },
        [&] { return decode(&p, data) == IMG_OK ? 1 : 0; },
        [&](int result) {
          if (result == 0) {
            EXPECT_EQ(p.first(), nullptr);
          }
        });
    EXPECT_GT(runs, 0);
    EXPECT_NE(p.first(), nullptr);
  }
}

TEST(ImgDecode, EpsWithAndWithoutPreview) {
  Picture with;
  ASSERT_EQ(decode(&with, fixture("preview.eps")), IMG_OK);
  ASSERT_NE(with.first(), nullptr);
  EXPECT_EQ(with.first()->kind, PICT_KIND_EPS_PREVIEW);
  EXPECT_EQ(with.first()->length, static_cast<int32_t>(fixture("preview.eps").size()));
  EXPECT_EQ(with.record.flags, 0);
  // 72 x 36 points at 96 dots per inch when no port is current.
  EXPECT_EQ(with.record.width, 97);
  EXPECT_EQ(with.record.height, 49);
  const auto *eps = static_cast<const EpsRecord *>(with.first()->data);
  ASSERT_NE(eps->preview, nullptr);
  EXPECT_EQ(eps->preview->width, 10);

  Picture plain;
  ASSERT_EQ(decode(&plain, fixture("plain.eps")), IMG_OK);
  EXPECT_EQ(plain.first()->kind, PICT_KIND_EPS);
  EXPECT_EQ(plain.record.width, 193);

  Picture nobox;
  EXPECT_EQ(decode(&nobox, fixture("nobox.eps")), IMG_UNKNOWN);
  EXPECT_EQ(nobox.first(), nullptr);
}

TEST(ImgDecode, TheDecodedElementFollowsTheStoredData) {
  Picture p;
  auto *stored = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  stored->kind = PICT_KIND_STORED;
  pict_append_element(&p.record, stored);
  p.record.width = 5;
  p.record.flags = PICT_KEEP_ASPECT;
  ASSERT_EQ(decode(&p, fixture("colour8.ras")), IMG_OK);
  EXPECT_EQ(p.first(), stored);
  ASSERT_NE(stored->next, nullptr);
  EXPECT_EQ(stored->next->kind, PICT_KIND_BITMAP);
  // The picture keeps the size and flags it had.
  EXPECT_EQ(p.record.width, 5);
  EXPECT_EQ(p.record.flags, PICT_KEEP_ASPECT);
}

TEST(ImgDecode, DataNoDecoderTakes) {
  for (const std::string &text :
       {std::string("plain text"), std::string("GIF89a"), std::string("%!PS-Adobe")}) {
    Picture p;
    EXPECT_EQ(decode_text(&p, text), IMG_UNKNOWN) << text;
    EXPECT_EQ(p.first(), nullptr);
  }
}

// A program without a display installs no decoders that read through the
// X libraries: X bitmaps and pixmaps are then no pictures, the others are.
TEST(ImgDecode, XFormatsNeedTheInstalledDecoders) {
  const ImgToolkitDecoders installed = img_toolkit_decoders;
  img_toolkit_decoders = {.xbm = nullptr, .xpm = nullptr};
  for (const char *name : {"mono16x2.xbm", "colour7x3.xpm"}) {
    Picture p;
    EXPECT_EQ(decode(&p, fixture(name)), IMG_UNKNOWN) << name;
    EXPECT_EQ(p.first(), nullptr) << name;
  }
  Picture raster;
  EXPECT_EQ(decode(&raster, fixture("colour8_rle.ras")), IMG_OK);
  img_toolkit_decoders = installed;
  Picture bitmap;
  EXPECT_EQ(decode(&bitmap, fixture("mono16x2.xbm")), IMG_OK);
}

class ImgLoadFile : public ::testing::Test {
 protected:
  std::string path_ = ::testing::TempDir() + "img_load_test.txt";
  void TearDown() override { std::remove(path_.c_str()); }
};

TEST_F(ImgLoadFile, MissingFilesAndUnknownData) {
  Picture p;
  ASSERT_EQ(decode(&p, fixture("colour8.ras")), IMG_OK);
  LenString name[257];
  c_to_pstr((::testing::TempDir() + "no-such-image.ras").c_str(), name);
  EXPECT_EQ(img_load_file(name, &p.record), IMG_NO_FILE);
  EXPECT_NE(p.first(), nullptr);  // untouched

  std::FILE *f = std::fopen(path_.c_str(), "w");
  std::fputs("not an image\n", f);
  std::fclose(f);
  c_to_pstr(path_.c_str(), name);
  EXPECT_EQ(img_load_file(name, &p.record), IMG_UNKNOWN);
  EXPECT_EQ(p.first(), nullptr);  // the old elements were freed first

  c_to_pstr((std::string(VORLA_TEST_DATA_DIR) + "/colour8_rle.ras").c_str(), name);
  EXPECT_EQ(img_load_file(name, &p.record), IMG_OK);
  EXPECT_EQ(p.record.width, 7);
}

}  // namespace
