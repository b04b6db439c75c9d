// Text blocks on a recording device: sizes with margins, the page number
// of a printed footer, the repaint test; and the series
// arrangement an old chart record takes before a version-1 or 2 write.
#include "charts/text_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "charts/chart_record.h"
#include "foundation/memory.h"
#include "graphics/port.h"
#include "print/page_painter.h"
#include "testsupport/recording_device.h"

namespace {

class TextBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_table_ = device_tables[DEVICE_SCREEN];
    saved_port_ = current_port;
    saved_update_ = update_ops;
    saved_page_ = print_state.header_page;
    recording_device_install(DEVICE_SCREEN);
    port_.resolution_x = port_.zoomed_resolution_x = 96;
    port_.resolution_y = port_.zoomed_resolution_y = 96;
    current_port = &port_;
    recording_metric = 10;
    recording_char_width = 0;
    update_ = recording_update_ops();
    update_ops = &update_;
    recorded_calls.clear();
  }
  void TearDown() override {
    chart_dataref_clear(&block_.lines);
    print_state.header_page = saved_page_;
    update_ops = saved_update_;
    current_port = saved_port_;
    device_tables[DEVICE_SCREEN] = saved_table_;
    dev_select(DEVICE_SCREEN);
  }
  // The block's one line: `text` in a font of `points`.
  TitleRecord &block(const std::string &text, int16_t points, int divisor = 0) {
    chart_dataref_clear(&block_.lines);
    auto *literal = static_cast<LiteralText *>(mem_alloc_zero(sizeof(LiteralText)));
    LenString buf[PSTR_MAX_LEN + 2];
    buf[0] = static_cast<LenString>(text.size());
    text.copy(reinterpret_cast<char *>(buf + 1), text.size());
    literal->text = pstr_dup(buf);
    literal->font.size = points;
    block_.lines = DataRef{0, 0, 0, 0, DATAREF_LITERAL, literal};
    block_.margin_divisor = static_cast<uint8_t>(divisor);
    const int32_t rect[4] = {10, 20, 60, 220};
    std::memcpy(block_.rectangle, rect, sizeof rect);
    return block_;
  }
  static const DeviceCall *drawn_text() {
    for (const DeviceCall &call : recorded_calls)
      if (call.slot == 11) return &call;
    return nullptr;
  }

  DeviceOps saved_table_{};
  Port *saved_port_ = nullptr;
  UpdateRegionOps *saved_update_ = nullptr;
  int16_t saved_page_ = 0;
  UpdateRegionOps update_{};
  Port port_{};
  TitleRecord block_{};
};

TEST_F(TextBlockTest, MarginsGrowTheMeasuredSize) {
  struct Case {
    int divisor;
    int16_t points;
    int32_t grown;  // over the text's ascent (height) and width, both 10
  } cases[] = {
      {0, 12, 1},  // 20 twips once in each dimension
      {4, 12, 8},  // 240 twips = 16 pixels over 4, on each side
      {3, 10, 8},  // 200 twips = 13 pixels over 3 is 4, on each side
  };
  for (const Case &c : cases) {
    int32_t size[2] = {-1, -1};
    EXPECT_EQ(text_block_measure(&block("Title", c.points, c.divisor), size), 1) << c.divisor;
    EXPECT_EQ(size[0], 10 + c.grown) << c.divisor;
    EXPECT_EQ(size[1], 10 + c.grown) << c.divisor;
  }
}

TEST_F(TextBlockTest, ABlockWithoutASizedFontOrHiddenMeasuresNoRoom) {
  int32_t size[2] = {-1, -1};
  // Font size 0: no room, the sizes hold the text without margins.
  EXPECT_EQ(text_block_measure(&block("x", 0, 4), size), 0);
  EXPECT_EQ(size[0], 10);
  EXPECT_EQ(size[1], 10);
  block("x", 12).placement = 5;
  EXPECT_EQ(text_block_measure(&block_, size), 0);
  EXPECT_EQ(size[0], 0);
  EXPECT_EQ(text_block_draw(&block_), 0);
  EXPECT_EQ(text_block_measure(nullptr, size), 0);
  EXPECT_EQ(text_block_draw(nullptr), 0);
}

TEST_F(TextBlockTest, APrintedFooterCarriesThePageNumber) {
  print_state.header_page = 3;
  ASSERT_EQ(text_block_draw(&block("Page &P", 12)), 1);
  const DeviceCall *text = drawn_text();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Page 3");
  // The first baseline: top, the 1-pixel margin and the ascent; the left edge.
  EXPECT_EQ(text->args[0], 10 + 1 + 10);
  EXPECT_EQ(text->args[1], 20 + 1);
}

TEST_F(TextBlockTest, AFramedBlockOutsideTheRepaintDrawsNothing) {
  block("a", 12);
  uint8_t bytes[sizeof(HostBackdrop)];
  std::memcpy(bytes, &block_.backdrop, sizeof bytes);
  bytes[7] = 1;  // a frame style
  std::memcpy(&block_.backdrop, bytes, sizeof bytes);
  ASSERT_EQ(text_block_draw(&block_), 1);
  EXPECT_EQ(recorded_calls.front().slot, RECORDED_UPDATE_SLOT + 2);
  EXPECT_EQ(recorded_calls[1].slot, 41);
  recorded_calls.clear();
  update_.clip_to_update = [](Rect *) { return 0; };
  EXPECT_EQ(text_block_draw(&block_), 0);
  EXPECT_TRUE(recorded_calls.empty());
}

TEST_F(TextBlockTest, OldSavesArrangeSeriesByChartType) {
  struct Case {
    int16_t type;
    int rows;
    int16_t values;
    uint8_t arrangement;
  } cases[] = {
      {10, 1, 1, 0x01}, {10, 2, 1, 0x11}, {11, 5, 1, 0x11}, {12, 3, 3, 0x01}, {15, 3, 3, 0x01},
      {16, 3, 2, 0x01}, {17, 3, 2, 0x01}, {0, 3, 1, 0x11},  {19, 3, 1, 0x11}, {26, 1, 1, 0x11},
  };
  for (const Case &c : cases) {
    ChartRecord record{};
    record.chart_type = c.type;
    record.values_per_series = 1;
    record.arrangement = 1;
    record.data_range = DataRef{0, static_cast<int16_t>(c.rows - 1), 0, 3, DATAREF_CELLS, nullptr};
    chart_prepare_old_save(&record);
    EXPECT_EQ(record.values_per_series, c.values) << c.type;
    EXPECT_EQ(record.arrangement, c.arrangement) << c.type;
  }
}

}  // namespace
