// Saving the selection as GIF on the tests' X server: the cells drawn as
// an image and its encoding written to the file; a failed encoding leaves
// no file. (Among the X suites: a worksheet window made while the server
// is up keeps a toolkit side.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/messages.h"
#include "foundation/gif_encode.h"
#include "foundation/tests/stream_test_util.h"
#include "objects/draw_object.h"
#include "sheetwin/tests/save_selection_fixture.h"
#include "sheetwin/window_upkeep.h"
#include "shell/platform_hooks.h"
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
