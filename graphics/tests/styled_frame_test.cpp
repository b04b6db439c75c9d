// The styled frame's least form on the recording device: the frame's fill
// through the current table, nothing for a style that does not fill.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/device.h"
#include "graphics/tests/recording_table.h"
#include "graphics/xdev_ops.h"
#include "objects/control.h"
#include "testsupport/recording_device.h"

namespace {

constexpr int SLOT_SET_FILL = 5;
constexpr int SLOT_RECT = 31;

using StyledFrame = RecordingTable;

TEST_F(StyledFrame, TheFrameFillsItsRectangleWithTheStylesFill) {
  // A text box's frame: the background pattern over white, frame kind 0x18.
  BorderStyle style{};
  style.fill = color_spec(0x102030, PATTERN_EMPTY);
  style.fill_background = color_spec(0xffffff, 0x18);
  EXPECT_EQ(xdev_draw_styled_frame(&style, 3, 4, 40, 90), 1);
  ASSERT_EQ(recorded_slots(), (std::vector<int>{SLOT_SET_FILL, SLOT_RECT}));
  EXPECT_EQ(recorded_calls[0].args, (std::vector<int64_t>{color_spec_word(style.fill),
                                                          color_spec_word(style.fill_background)}));
  EXPECT_EQ(recorded_calls[1].args, (std::vector<int64_t>{3, 4, 40, 90, 1, 0}));
}

TEST_F(StyledFrame, AStyleWithoutFillDrawsNothing) {
  BorderStyle style{};
  style.fill = color_spec(0x102030, PATTERN_NONE);
  style.fill_background = color_spec(0xffffff, 0x04);
  EXPECT_EQ(xdev_draw_styled_frame(&style, 3, 4, 40, 90), 1);
  EXPECT_EQ(xdev_draw_styled_frame(nullptr, 3, 4, 40, 90), 1);
  EXPECT_TRUE(recorded_calls.empty());
}

}  // namespace
