// A range of a few cells rendered as an image on the tests' X server:
// the page painter draws just the range's cells into an off-screen
// picture of the range's size; an unknown picture kind makes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/device.h"
#include "graphics/pict_record.h"
#include "print/page_painter.h"
#include "print/range_picture.h"
#include "sheet/cell_store.h"
#include "sheet/doc_attach_file.h"
#include "sheet/tests/model_fixture.h"
#include "testsupport/recording_device.h"
#include "testsupport/x_session.h"

namespace {

class RangePictureX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    if (event_display() == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
    saved_ops_ = dev_ops;
    // The objects' scaled mapping takes the scaled slot and forwards to
    // the screen's: the recording device goes there.
    saved_screen_ = device_tables[DEVICE_SCREEN];
    recording_device_install(DEVICE_SCREEN);
    pending_error = PendingError{};
    ASSERT_EQ(doc_create_for_file(pstr_temp("Pictures"), 1, &doc_, 0, 0, 1), 1);
    doc_->view.view_flags |= VIEW_HEADINGS_OFF;
  }
  void TearDown() override {
    if (picture_ != nullptr) pict_free(picture_);
    mem_free_and_null(&picture_);
    if (doc_ != nullptr) doc_free(doc_, 1);
    if (saved_ops_ != nullptr) {
      device_tables[DEVICE_SCREEN] = saved_screen_;
      dev_ops = saved_ops_;
    }
    pending_error = PendingError{};
    recorded_calls.clear();
  }

  void text(int row, int column, const std::string &s) {
    CellImage blank{};
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(store_cell(doc_, 0, row, column, to_pstr(s, buf), &blank, STORE_TEXT, 0), 1);
  }

  WorksheetDocument *doc_ = nullptr;
  PictRecord *picture_ = nullptr;

 private:
  DocumentStateGuard state_;
  DeviceOps *saved_ops_ = nullptr;
  DeviceOps saved_screen_{};
};

TEST_F(RangePictureX, FewCellsBecomeAnImageOfTheirSize) {
  text(1, 1, "b2");
  text(2, 2, "c3");
  text(9, 9, "far");
  const int16_t rows[2] = {1, 2}, columns[2] = {1, 2}, sheets[2] = {-1, -1};
  const uint8_t whole[4] = {0, 0, 255, 255};  // top, left, bottom, right
  recorded_calls.clear();
  ASSERT_EQ(render_range_picture(rows, columns, doc_, sheets, whole, &picture_, 9), 0);
  ASSERT_NE(picture_, nullptr);
  EXPECT_NE(pict_find_kind(picture_, PICT_KIND_BITMAP), nullptr);
  // Two columns are wider than two rows are tall.
  EXPECT_GT(picture_->width, picture_->height);
  EXPECT_GT(picture_->height, 2);
  std::vector<std::string> texts;
  for (const DeviceCall &call : recorded_calls)
    if (call.slot == 11) texts.push_back(call.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"b2", "c3"}));
  EXPECT_EQ(print_state.picture_depth, 0);
  PictRecord *none = nullptr;
  EXPECT_EQ(render_range_picture(rows, columns, doc_, sheets, whole, &none, 7), 2);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
