// Pictures in PostScript output: embedded EPS documents and their
// numbering, bitmaps as image data under a one-bit mask, the preview
// section of a header and the stripping of previews; Ghostscript renders
// an embedded document where it was placed.
#include "print/ps_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "graphics/eps_read.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "print/ps_output.h"
#include "print/tests/ghostscript_raster.h"
#include "print/tests/ps_capture.h"

namespace {

// A picture of `width` x `height` pixels, each pixel a palette index of
// `pixels` (row by row); `colours` RGB triples.
PictRecord *bitmap_picture(int width, int height, const std::vector<uint8_t> &pixels,
                           const std::vector<uint32_t> &colours, bool mask = false) {
  // Rows are taken to lie back to back, one byte a pixel, so `pixels` must hold exactly width x
  // height indices. The copy below runs for the vector's own size and checks nothing against the
  // image.
  ImageRecord *image =
      image_record_new(uint32_t(colours.size()), uint32_t(width), uint32_t(height));
  // A palette entry spans four bytes, of which the first three take red, green and blue: 0xff0000
  // is stored as ff, 00, 00. The fourth stays as the record was created.
  for (size_t i = 0; i < colours.size(); i++) {
    image->palette[4 * i] = uint8_t(colours[i] >> 16);
    image->palette[4 * i + 1] = uint8_t(colours[i] >> 8);
    image->palette[4 * i + 2] = uint8_t(colours[i]);
  }
  std::memcpy(image->pixels, pixels.data(), pixels.size());
  // Only this mode makes a picture count as a mask; ps_draw_picture passes over a mask without it.
  if (mask) image->mode = IMG_MODE_BITMAP;
  auto *picture = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  pict_append_element(picture, img_bitmap_element(image));
  picture->width = width;
  picture->height = height;
  return picture;
}

PictRecord *eps_picture(const char *text, int width, int height) {
  auto *eps = static_cast<EpsRecord *>(mem_alloc_zero(sizeof(EpsRecord)));
  // The copy takes the closing null along, while the element's length further down counts the text
  // without it.
  mem_dup_block(text, reinterpret_cast<void **>(&eps->text), std::strlen(text) + 1);
  auto *element = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  *element = PictElement{eps, int32_t(std::strlen(text)), PICT_KIND_EPS, pict_free_eps, nullptr};
  auto *picture = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  pict_append_element(picture, element);
  picture->width = width;
  picture->height = height;
  return picture;
}

// Frees the contents first and then the record itself. The pointer is passed by value, so the
// caller's copy is not cleared and must not be used again.
void free_picture(PictRecord *picture) {
  pict_free(picture);
  mem_free_and_null(&picture);
}

// The box fills its bounding box exactly, 100 x 50, so ink must cover the whole target. Its corner
// at 10, 20 rather than at zero makes the shift back to the origin visible in the output.
const char kBlackBox[] =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 70\n"
    "0 setgray 10 20 100 50 rectfill showpage\n";

using PsPicture = PsPortTest;

TEST_F(PsPicture, EpsIsEmbeddedAsADocumentOfItsOwn) {
  PictRecord *picture = eps_picture(kBlackBox, 100, 50);
  // The counter holds the last number given out, and other tests may have moved it, so the
  // expected numbers are counted from its present value.
  const int32_t first = ps_eps_counter() + 1;
  // Rectangles are top, left, bottom, right with both ends included: rows 100 to 149 and columns
  // 200 to 299 make 100 x 50, hence a scale of 1.000.
  ASSERT_EQ(ps_draw_picture(picture, nullptr, 100, 200, 149, 299), 1);
  ASSERT_EQ(ps_draw_picture(picture, nullptr, 300, 200, 349, 299), 1);
  const std::string text = ps_taken();
  char expected[512];
  // The format turns each doubled percent sign into one, while the document goes in through %s and
  // keeps its own signs untouched.
  std::snprintf(expected, sizeof expected,
                "BEPSF\n200 149 TR\n1.000 1.000 SL\n[1 0 0 -1 0 0] CN\n1.000 1.000 SL\n-10 -20 TR\n"
                "%%%%BeginDocument: EPS#%02d\n%s%%%%EndDocument\nEEPSF\n",
                first, kBlackBox);
  EXPECT_EQ(text.find(expected), 0u) << text;
  // Numbering goes on from picture to picture.
  char second[40];
  std::snprintf(second, sizeof second, "EPS#%02d\n", first + 1);
  EXPECT_NE(text.find(second), std::string::npos);
  free_picture(picture);
}

TEST_F(PsPicture, WhatCannotBePlacedGivesZero) {
  PictRecord *no_box = eps_picture("%!PS\nnothing\n", 10, 10);
  PictRecord *empty = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  PictRecord *mask = bitmap_picture(2, 1, {0, 1}, {0xffffff, 0}, true);
  EXPECT_EQ(ps_draw_picture(nullptr, nullptr, 0, 0, 9, 9), 0);
  EXPECT_EQ(ps_draw_picture(empty, nullptr, 0, 0, 9, 9), 0);
  // Both refusals come before anything is written, so no saved graphics state is left open.
  EXPECT_EQ(ps_taken(), "");
  // The mask's clip is closed on the way out.
  EXPECT_EQ(ps_draw_picture(no_box, mask, 0, 0, 9, 9), 0);
  // The clip lies one pixel inside the rectangle: 0 to 9 is ten pixels, which leaves x 1, y 1 and
  // a size of 8 x 8.
  EXPECT_EQ(ps_taken(), "GS\n1 1 8 8 CR\nGR\n");
  free_picture(no_box);
  free_picture(empty);
  free_picture(mask);
}

TEST_F(PsPicture, BitmapsAreImageDataGreyOrColour) {
  // Two pixels: pure red and white.
  PictRecord *picture = bitmap_picture(2, 1, {0, 1}, {0xff0000, 0xffffff});
  // Columns 20 to 39 and rows 10 to 19 give the scale 20 10, with the origin at the bottom left,
  // 20 19. Grey is weighted by brightness: pure red becomes 0.299 x 255, about 76, which is 4c.
  ASSERT_EQ(ps_draw_picture(picture, nullptr, 10, 20, 19, 39), 1);
  EXPECT_EQ(ps_taken(),
            "GS\n20 19 TR\n20 10 SL\n/picstr 2 string def\n"
            "2 1 8 [2 0 0 1 0 1] {currentfile picstr readhexstring pop}\nimage\n4cff\nGR\n");
  // The port's flag alone switches the same picture to three bytes a pixel.
  port_.color_flag = 1;
  ASSERT_EQ(ps_draw_picture(picture, nullptr, 10, 20, 19, 39), 1);
  const std::string colour = ps_taken();
  EXPECT_NE(colour.find("false 3\ncolorimage\nff0000ffffff\nGR\n"), std::string::npos) << colour;
  free_picture(picture);
}

TEST_F(PsPicture, LinesBreakEvery40GreyPixelsOr13ColourPixels) {
  // One pixel more than a full grey line: 40 pixels fill 80 hex digits and the last takes two. In
  // colour, 41 is three lines of 13 pixels, at six digits each, and two pixels over, which are the
  // final 12 digits.
  PictRecord *picture = bitmap_picture(41, 1, std::vector<uint8_t>(41, 0), {0});
  ASSERT_EQ(ps_draw_picture(picture, nullptr, 0, 0, 0, 40), 1);
  EXPECT_NE(ps_taken().find("image\n" + std::string(80, '0') + "\n00\nGR\n"), std::string::npos);
  port_.color_flag = 1;
  ASSERT_EQ(ps_draw_picture(picture, nullptr, 0, 0, 0, 40), 1);
  const std::string colour = ps_taken();
  const std::string line(78, '0');
  EXPECT_NE(colour.find("colorimage\n" + line + "\n" + line + "\n" + line + "\n000000000000\nGR\n"),
            std::string::npos)
      << colour;
  free_picture(picture);
}

TEST_F(PsPicture, AThreePixelMaskTakesAByteARow) {
  // The two mask colours below differ only in red, 7f against 80, so they sit on either side of
  // the threshold. Padded with zero bits to a byte, row 101 becomes a0 and row 011 becomes 60.
  PictRecord *picture = bitmap_picture(3, 2, std::vector<uint8_t>(6, 0), {0x808080});
  // Red of 128 or more is a 1 bit: rows 1 0 1 and 0 1 1.
  PictRecord *mask = bitmap_picture(3, 2, {1, 0, 1, 0, 1, 1}, {0x7fffff, 0x80ffff}, true);
  const int32_t before = ps_eps_counter();
  ASSERT_EQ(ps_draw_picture(picture, mask, 0, 0, 29, 29), 1);
  EXPECT_EQ(ps_eps_counter(), before + 2);  // a masked bitmap takes two numbers
  const std::string text = ps_taken();
  EXPECT_EQ(text.find("GS\n1 1 28 28 CR\nGS\n"), 0u) << text;
  EXPECT_NE(text.find("GS\n0 29 TR\n30 30 SL\n/picstr 1 string def\n"
                      "8 2 true [3 0 0 2 0 2] {currentfile picstr readhexstring pop} imagemask\n"
                      "a060\nGR\nGR\n"),
            std::string::npos)
      << text;
  // The eleven characters are the tail itself, so nothing may follow it. The first GR closes the
  // mask image, the second the clip opened at the start.
  EXPECT_EQ(text.rfind("a060\nGR\nGR\n"), text.size() - 11);
  free_picture(picture);
  free_picture(mask);
}

TEST_F(PsPicture, AMaskThatIsNotMarkedIsIgnored) {
  PictRecord *picture = bitmap_picture(1, 1, {0}, {0});
  PictRecord *unmarked = bitmap_picture(3, 1, {1, 0, 1}, {0, 0xffffff});
  ASSERT_EQ(ps_draw_picture(picture, unmarked, 0, 0, 9, 9), 1);
  const std::string text = ps_taken();
  // Neither the clip nor the mask image may appear, and the output opens directly with the
  // picture's own placement.
  EXPECT_EQ(text.find("CR"), std::string::npos);
  EXPECT_EQ(text.find("imagemask"), std::string::npos);
  EXPECT_EQ(text.find("GS\n0 9 TR\n"), 0u);
  free_picture(picture);
  free_picture(unmarked);
}

// The preview section of a bitmap of `row_bytes` x `height` bytes.
std::string preview_of(int32_t width, int32_t height) {
  // Each row is rounded up to whole bytes before multiplying by the height: 3 x 2 pixels need 10 /
  // 8 = 1 byte a row, two in all.
  std::vector<uint8_t> rows(size_t((width + 7) / 8 * height), 0xa5);
  const PreviewBitmap bitmap{width, height, rows.data()};
  ps_write_preview_bitmap(&bitmap);
  return ps_taken();
}

TEST_F(PsPicture, PreviewDataLinesHold39Bytes) {
  const struct {
    int32_t width, height;
    const char *header;
    int lines;
  } cases[] = {
      {312, 3, "%%BeginPreview: 312 3 1 3\n", 3},  // 39 x 3 bytes: three full lines
      {320, 1, "%%BeginPreview: 320 1 1 2\n", 2},  // 40 bytes
      {3, 2, "%%BeginPreview: 3 2 1 1\n", 1},      // a byte a row
  };
  for (const auto &c : cases) {
    const std::string text = preview_of(c.width, c.height);
    EXPECT_EQ(text.find(c.header), 0u) << text;
    // Each data line starts with a percent sign after a line break, and so does the end line,
    // which accounts for the extra one.
    EXPECT_EQ(count_of(text, "\n%"), c.lines + 1) << text;
    EXPECT_EQ(text.substr(text.size() - 14), "\n%%EndPreview\n");
  }
  const std::string full = preview_of(312, 1);
  std::string line = "%";
  for (int i = 0; i < 39; i++) line += "a5";
  EXPECT_EQ(full, "%%BeginPreview: 312 1 1 1\n" + line + "\n%%EndPreview\n");
}

TEST(PsStripPreview, SectionsLeaveAnEmptyLineEach) {
  const struct {
    const char *text, *stripped;
  } cases[] = {
      {"a\n%%BeginPreview: 8 1 1 1\n%ff\n%%EndPreview\nb\n%%BeginPreview: 1 1 1 1\n%80\n"
       "%%EndPreview\nc\n",
       "a\n\nb\n\nc\n"},
      {"no preview\n", "no preview\n"},
      // A section without its end line goes to the text's end.
      {"a\n%%BeginPreview: 8 1 1 1\n%ff\n", "a\n"},
      {"a\n%%BeginPreview: 8 1 1 1\n%ff\n%%EndPreview", "a\n"},
  };
  for (const auto &c : cases) {
    // Stripping works in place and changes the length through the pointer, so every case gets a
    // writable copy.
    std::string buffer = c.text;
    int32_t length = int32_t(buffer.size());
    ps_strip_preview(buffer.data(), &length);
    // Reading through c_str stops at the first null, so this also checks that the shortened text
    // is terminated; the string's own size does not change.
    EXPECT_EQ(std::string(buffer.c_str()), c.stripped);
    EXPECT_EQ(length, int32_t(std::strlen(c.stripped)));
  }
}

TEST_F(PsPicture, GhostscriptDrawsTheEmbeddedDocumentInItsRectangle) {
  PictRecord *picture = eps_picture(kBlackBox, 100, 50);
  ps_out("%%!PS\n");
  // BEPSF saves the state, notes the depth of both stacks and empties showpage, so that the
  // embedded document's own showpage puts out no page. The 1 is subtracted because the name /opcnt
  // already lies on the stack when it is counted.
  ps_out(
      "/BEPSF { /IS save def /dcnt countdictstack def /opcnt count 1 sub def userdict begin "
      "/showpage {} def } bind def\n");
  // EEPSF drops whatever operands and dictionaries the document left behind before it restores,
  // which also brings the real showpage back for the end of the page.
  ps_out(
      "/EEPSF { count opcnt sub {pop} repeat countdictstack dcnt sub {end} repeat IS restore } "
      "bind def\n/TR /translate load def /SL /scale load def /CN /concat load def\n");
  // Puts the origin at the top left with y running down, the coordinates in which the rectangle is
  // given.
  ps_out("0 792 TR [1 0 0 -1 0 0] CN\n");
  // Fitted into 200 x 100 at (300, 200): twice its size.
  ASSERT_EQ(ps_draw_picture(picture, nullptr, 200, 300, 299, 499), 1);
  ps_out("showpage\n");
  const std::string doc = ps_taken();
  Raster r;
  ASSERT_TRUE(ghostscript_one_page(doc, 72, &r));
  // The area tested keeps a few pixels off the edges, so rounding there does not count. The two
  // after it, below and to the left, must stay blank, which catches a box that is too large or
  // shifted.
  EXPECT_GT(r.ink(302, 202, 497, 297), 0.99);
  EXPECT_LT(r.ink(302, 303, 497, 320), 0.01);
  EXPECT_LT(r.ink(280, 202, 297, 297), 0.01);
  free_picture(picture);
}

}  // namespace
