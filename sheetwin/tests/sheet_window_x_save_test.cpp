// Saving the selection as GIF and as EPS on the tests' X server: the cells drawn as
// an image and its encoding written to the file; a failed encoding leaves
// no file. (Among the X suites: a worksheet window made while the server
// is up keeps a toolkit side.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/gif_encode.h"
#include "foundation/memory.h"
#include "foundation/tests/stream_test_util.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "sheet/clipboard.h"
#include "sheet/draw_object.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/save_selection_fixture.h"
#include "sheetwin/window_upkeep.h"
#include "testsupport/x_session.h"

namespace {

using stream_test::read_file;

// The GIF encoder is the graphics kernel's; here a stand-in writes the
// signature, the size it was given and the trailer, so the file shows
// what reached the encoder and that its bytes went out whole.
int fake_gif(void *object, const GifEncodeOps *ops, GifOutputFn output) {
  int32_t width = 0, height = 0, colors = 0;
  if (!ops->image_info(object, &width, &height, &colors)) return 0;
  const uint8_t bytes[] = {'G',
                           'I',
                           'F',
                           '8',
                           '7',
                           'a',
                           uint8_t(width),
                           uint8_t(width >> 8),
                           uint8_t(height),
                           uint8_t(height >> 8),
                           ';'};
  return output(object, bytes, sizeof bytes);
}

class SaveSelectionGifTest : public SaveSelectionTest {
 protected:
  void SetUp() override {
    if (event_display() == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
    on_x_server_ = true;
    SaveSelectionTest::SetUp();
    // Drawing goes to the recording device in the screen's place; the
    // image is read back from a real pixmap.
    run_layout(SHEETWIN_LAYOUT_FULL);
    saved_writer_ = gif_writer;
    gif_writer = fake_gif;
  }
  void TearDown() override {
    if (saved_writer_ != nullptr) gif_writer = saved_writer_;
    SaveSelectionTest::TearDown();
  }

 private:
  decltype(gif_writer) saved_writer_ = nullptr;
};

TEST_F(SaveSelectionGifTest, CellsAreDrawnAndEncodedIntoTheFile) {
  enter("A1", "gif");
  enter("B2", "2");
  select({bounds("A1", "B2")});
  const std::string file = path("cells.gif");
  EXPECT_EQ(run("SAVE SELECTION AS GIF \"" + file + "\""), 0);
  const std::string gif = read_file(file);
  ASSERT_EQ(gif.size(), 11u);
  EXPECT_EQ(gif.substr(0, 6), "GIF87a");
  const int width = uint8_t(gif[6]) | uint8_t(gif[7]) << 8;
  const int height = uint8_t(gif[8]) | uint8_t(gif[9]) << 8;
  // Two columns of the sheet are wider than two rows are tall.
  EXPECT_GT(width, height);
  EXPECT_GT(height, 2);
  EXPECT_EQ(gif.back(), ';');
  // An encoder that fails leaves no file behind.
  gif_writer = [](void *, const GifEncodeOps *, GifOutputFn) { return 0; };
  EXPECT_EQ(run("SAVE SELECTION AS GIF \"" + path("failed.gif") + "\""), ERR_SELECTION_NOT_SAVED);
  EXPECT_EQ(listing(), "cells.gif");
}

TEST_F(SaveSelectionGifTest, HtmlPageReferencesTheImageOfEachObject) {
  enter("A1", "cell");
  enter("B2", "2");
  select({bounds("A1", "A1")});
  // A stand-in picture object over A1:B2.
  DrawObject object{};
  object.type = OBJECT_PICTURE;
  object.first_row = 0;
  object.last_row = 1;
  object.first_column = 0;
  object.last_column = 1;
  object.fractions[2] = object.fractions[3] = 255;
  SelectionItem item{};
  item.kind = SEL_ITEM_OBJECT;
  item.object = &object;
  item.last_row = 1;
  item.last_column = 1;
  ASSERT_EQ(sel_list_add(&tail_->sel.head, &item), 1);
  const std::string file = path("page.html");
  EXPECT_EQ(run("SAVE SELECTION AS HTML \"" + file + "\""), 0);
  const std::string page = read_file(file);
  EXPECT_NE(page.find("<img src=\"page1.gif\" alt=\"\">"), std::string::npos) << page;
  EXPECT_LT(page.find(">cell<"), page.find("<img"));
  EXPECT_EQ(read_file(path("page1.gif")).substr(0, 6), "GIF87a");
  // The selection is the window's again.
  EXPECT_EQ(tail_->sel.head.kind, SEL_ITEM_CELLS);
  // An image that cannot be encoded ends the export with no page.
  gif_writer = [](void *, const GifEncodeOps *, GifOutputFn) { return 0; };
  EXPECT_EQ(run("SAVE SELECTION AS HTML \"" + path("failed.html") + "\""), ERR_SELECTION_NOT_SAVED);
  EXPECT_FALSE(std::filesystem::exists(path("failed.html")));
  EXPECT_FALSE(std::filesystem::exists(path("failed1.gif")));
}

}  // namespace

namespace {

// The box of what Ghostscript inks of the EPS text on a Letter page at
// 72 dpi: {llx, lly, urx, ury} in points from the lower-left corner, or
// empty when gs did not run or inked nothing.
std::vector<double> inked_box(const std::string &file) {
  const std::string raster = file + ".pgm";
  const std::string command =
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=letter -r72 "
      "-sDEVICE=pgmraw -sOutputFile=\"" +
      raster + "\" \"" + file + "\"";
  if (std::system(command.c_str()) != 0) return {};
  const std::string pgm = read_file(raster);
  // "P5", width, height and maximum, with gs's comment line among them.
  int numbers[3] = {};
  size_t at = 2;
  for (int n = 0; n < 3 && at < pgm.size();) {
    while (at < pgm.size() && std::isspace(uint8_t(pgm[at]))) at++;
    if (at < pgm.size() && pgm[at] == '#') {
      at = pgm.find('\n', at);
      continue;
    }
    numbers[n++] = std::atoi(pgm.c_str() + at);
    while (at < pgm.size() && std::isdigit(uint8_t(pgm[at]))) at++;
  }
  const int width = numbers[0], height = numbers[1];
  const size_t start = at + 1;
  if (width <= 0 || height <= 0 || pgm.size() < start + size_t(width) * size_t(height)) return {};
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      if (uint8_t(pgm[start + size_t(y) * size_t(width) + size_t(x)]) == 255) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  return {double(x0), double(height - 1 - y1), double(x1 + 1), double(height - y0)};
}

TEST_F(SaveSelectionGifTest, EpsWithPreviewRendersInsideItsBox) {
  enter("A1", "eps");
  enter("B2", "42");
  select({bounds("A1", "B2")});
  const std::string file = path("cells.eps");
  ASSERT_EQ(run("SAVE SELECTION AS EPS PREVIEW \"" + file + "\""), 0);
  const std::string eps = read_file(file);
  ASSERT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
  double declared[4] = {};
  const size_t at = eps.find("%%BoundingBox:");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(std::sscanf(eps.c_str() + at, "%%%%BoundingBox: %lf %lf %lf %lf", &declared[0],
                        &declared[1], &declared[2], &declared[3]),
            4);
  // The preview comes after the header comments, before the prolog.
  const size_t preview = eps.find("\n%%BeginPreview: ");
  ASSERT_NE(preview, std::string::npos);
  EXPECT_LT(eps.find("%%EndComments"), preview);
  EXPECT_LT(eps.find("%%EndPreview\n"), eps.find("%%BeginProlog"));
  const std::vector<double> inked = inked_box(file);
  ASSERT_EQ(inked.size(), 4u) << "gs failed on " << file;
  EXPECT_GE(inked[0], declared[0] - 1);
  EXPECT_GE(inked[1], declared[1] - 1);
  EXPECT_LE(inked[2], declared[2] + 1);
  EXPECT_LE(inked[3], declared[3] + 1);
}

}  // namespace

namespace {

// The clipboard renders its EPS with a preview as the save does; the
// picture carries the preview the screen shows it by.
TEST_F(SaveSelectionGifTest, TheClipboardsEpsCarriesItsPreview) {
  enter("A1", "clip");
  select({bounds("A1", "B2")});
  PictRecord *picture = nullptr;
  ASSERT_EQ(
      sel_list_render_picture(sheetwin_selection(window_), doc_, PICT_KIND_EPS_PREVIEW, &picture),
      0);
  ASSERT_NE(picture, nullptr);
  const PictElement *element = pict_find_kind(picture, PICT_KIND_EPS_PREVIEW);
  ASSERT_NE(element, nullptr);
  const auto *eps = static_cast<const EpsRecord *>(element->data);
  ASSERT_NE(eps->preview, nullptr);
  // Made at the rendering's resolution, it has the picture's proportions.
  EXPECT_NEAR(double(eps->preview->width) / eps->preview->height,
              double(picture->width) / picture->height, 0.05);
  EXPECT_NE(std::string(eps->text).find("\n%%BeginPreview: "), std::string::npos);
  pict_free(picture);
  mem_free_and_null(&picture);
}

}  // namespace
