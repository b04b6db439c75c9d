// The device table's conveniences and the recording double, without X.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/device.h"
#include "graphics/tests/recording_table.h"
#include "testsupport/recording_device.h"

namespace {

// A 24-bit colour arrives with 1 in its top byte, 0x123456 as 0x01123456, followed by 0x01ffffff
// as the second colour. Only the pen call carries a third argument, its width of 5.
TEST_F(RecordingTable, PenAndFillConveniencesAreSolidOnWhite) {
  gfx_set_pen_color(0x123456);
  gfx_set_fill_color(0xabcdef);
  ASSERT_EQ(recorded_calls.size(), 2u);
  EXPECT_EQ(recorded_calls[0].slot, 4);
  EXPECT_EQ(recorded_calls[0].args, (std::vector<int64_t>{0x01123456, 0x01ffffff, 5}));
  EXPECT_EQ(recorded_calls[1].slot, 5);
  EXPECT_EQ(recorded_calls[1].args, (std::vector<int64_t>{0x01abcdef, 0x01ffffff}));
}

TEST_F(RecordingTable, ALineIsAMoveThenALine) {
  EXPECT_EQ(gfx_draw_line(1, 2, 3, 4), 1);
  EXPECT_EQ(recorded_slots(), (std::vector<int>{8, 7}));
  EXPECT_EQ(recorded_calls[0].args, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(recorded_calls[1].args, (std::vector<int64_t>{3, 4}));
}

// The expected slots follow the order of the calls, not their numbers. The font call records the
// colour, 12 and 1, and keeps its length-prefixed name as text. The transformed text records its
// real factors in thousandths, so 1.0 and 2.0 become 1000 and 2000, while the angle 900 passes
// unchanged.
TEST_F(RecordingTable, EverySlotRecordsItsNumber) {
  DeviceOps t = recording_device_ops();
  EXPECT_EQ(t.unused38, nullptr);
  EXPECT_EQ(t.unused39, nullptr);
  EXPECT_EQ(t.unused43, nullptr);
  LenString text[] = {2, 'h', 'i'};
  FontRequest font{COLOR_BLACK, 12, 0, 1, text};
  Rect r{1, 2, 3, 4};
  Point p{5, 6};
  t.offset_origin(1, 1);
  t.set_font(&font);
  EXPECT_EQ(t.text_width(text), recording_metric);
  t.text_at(1, 2, "abc", 3);
  t.corner_size(&r);
  t.draw_bitmap(nullptr, &p);
  t.text_transformed("x", p, 1.0, 2.0, 900, 0);
  EXPECT_EQ(recorded_slots(), (std::vector<int>{0, 10, 14, 22, 49, 46, 47}));
  EXPECT_EQ(recorded_calls[1].text, "hi");
  EXPECT_EQ(recorded_calls[1].args, (std::vector<int64_t>{0x01000000, 12, 1}));
  EXPECT_EQ(recorded_calls[3].text, "abc");
  EXPECT_EQ(recorded_calls[6].args, (std::vector<int64_t>{5, 6, 1000, 2000, 900, 0}));
}

// Both numbers must be ignored without moving the pointer, so the table selected before stays in
// use.
TEST(DeviceTable, SelectingAnUnknownTableChangesNothing) {
  DeviceOps *saved = dev_ops;
  dev_select(DEVICE_COUNT);
  dev_select(-1);
  EXPECT_EQ(dev_ops, saved);
}

}  // namespace
