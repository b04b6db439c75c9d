// The PostScript device on captured text: what each drawing operation
// writes, and what the tracked state keeps out of the text.
#include "print/ps_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/xdev_state.h"
#include "print/ps_output.h"
#include "print/tests/ps_capture.h"

namespace {

constexpr ColorSpec kBlack = color_spec(0x000000, 1);
constexpr ColorSpec kWhite = color_spec(0xffffff, 1);

class PsDeviceTest : public PsPortTest {
 protected:
  void pen(ColorSpec c, ColorSpec c2, int32_t twips) { dev_ops->set_pen(c, c2, twips); }
};

TEST_F(PsDeviceTest, ZeroLengthLineWritesNothingButMovesThePen) {
  pen(kBlack, kWhite, 20);
  dev_ops->move_pen(10, 20);
  ps_taken();
  EXPECT_EQ(dev_ops->line_to(10, 20), 0);
  EXPECT_EQ(ps_taken(), "");
  EXPECT_EQ(dev_ops->line_to(30, 40), 1);
  EXPECT_EQ(port_.pen_v, 30);
  EXPECT_EQ(port_.pen_h, 40);
  EXPECT_NE(ps_taken().find("20 10 40 30 DL\nFL\n"), std::string::npos);
}

TEST_F(PsDeviceTest, InvisiblePenNeitherDrawsNorMoves) {
  dev_ops->move_pen(5, 5);
  for (int32_t twips : {0, 20}) {
    pen(color_spec(0, twips == 0 ? 1 : 0), kWhite, twips);
    ps_taken();
    EXPECT_EQ(dev_ops->line_to(50, 60), 1);
    EXPECT_EQ(ps_taken(), "") << twips;
    EXPECT_EQ(port_.pen_v, 5);
  }
}

// The three even greys on black and white are plain greys, and a pattern in
// one colour on itself is that colour; any other pair fills with the
// pattern, whose index is the reduced one.
TEST_F(PsDeviceTest, ColourOfAFill) {
  struct Case {
    int16_t colour_port;
    ColorSpec fill, second;
    const char *expected;
  } cases[] = {
      {0, color_spec(0x000000, 4), kWhite, "0.502 SG\n"},
      {1, color_spec(0x000000, 4), kWhite, "0.498 0.498 0.498 SC\n"},
      {0, color_spec(0xffffff, 4), kBlack, "0.502 SG\n"},
      {0, color_spec(0x000000, 23), kWhite, "0.749 SG\n"},
      {0, color_spec(0x000000, 3), kWhite, "0.251 SG\n"},
      {1, color_spec(0x0000ff, 20), color_spec(0x00ff00, 1), "0.000 1.000 0.000 SC\n"},
      {0, color_spec(0xff0000, 4), kWhite, "0.110 1.000 4 (CL) GF\n"},
      {1, color_spec(0xff0000, 4), kWhite, "0.000 0.000 1.000 1.000 1.000 1.000 4 (CL) CF\n"},
      {0, color_spec(0x000000, 60), kWhite, "0.000 1.000 22 (CL) GF\n"},
      {1, color_spec(0x00ff00, 4), color_spec(0x00ff00, 1), "0.000 1.000 0.000 SC\n"},
      {0, color_spec(0x0000ff, 9), color_spec(0x0000ff, 1), "0.300 SG\n"},
  };
  for (const Case &c : cases) {
    port_.color_flag = c.colour_port;
    ps_tracker_reset();
    ps_taken();
    dev_ops->set_fill(c.fill, c.second);
    dev_ops->rect(0, 0, 9, 9, 1, 0);
    EXPECT_NE(ps_taken().find(c.expected), std::string::npos) << c.expected;
  }
}

TEST_F(PsDeviceTest, EqualFillsSetTheColourOnce) {
  port_.color_flag = 1;
  const ColorSpec red = color_spec(0x0000ff, 1);
  dev_ops->set_fill(red, kWhite);
  dev_ops->rect(0, 0, 9, 9, 1, 0);
  dev_ops->rect(20, 0, 29, 9, 1, 0);
  const std::string text = ps_taken();
  EXPECT_EQ(count_of(text, " SC\n"), 1) << text;
  EXPECT_EQ(count_of(text, " RF\n"), 2) << text;
}

TEST_F(PsDeviceTest, ClipStackStopsAtTwentyLevels) {
  for (int i = 0; i < 21; i++) EXPECT_EQ(dev_ops->push_clip(), 1);
  dev_ops->rect(0, 0, 9, 9, 1, 0);
  EXPECT_EQ(count_of(ps_taken(), "GS\n"), 20);
  for (int i = 0; i < 22; i++) EXPECT_EQ(dev_ops->pop_clip(), 1);
  EXPECT_EQ(count_of(ps_taken(), "GR\n"), 20);
}

// A clip level is written with the first thing painted inside it: one
// where nothing paints writes nothing, nested ones are written in order
// with only the last clip of each, and what was set before comes back
// after GR without being set again.
TEST_F(PsDeviceTest, ClipLevelsAreWrittenWhenSomethingPaints) {
  dev_ops->push_clip();
  dev_ops->clip_rect(0, 0, 9, 9);
  dev_ops->pop_clip();
  EXPECT_EQ(ps_taken(), "");
  port_.color_flag = 1;
  dev_ops->push_clip();
  dev_ops->clip_rect(0, 0, 29, 29);
  dev_ops->clip_rect(0, 0, 19, 19);
  dev_ops->push_clip();
  dev_ops->clip_rect(5, 5, 9, 9);
  dev_ops->set_fill(color_spec(0x0000ff, 1), kWhite);
  dev_ops->rect(0, 0, 9, 9, 1, 0);
  EXPECT_EQ(ps_taken(), "1.000 0.000 0.000 SC\nGS\n0 0 20 20 CR\nGS\n5 5 10 10 CR\n0 0 9 9 RF\n");
  dev_ops->pop_clip();
  dev_ops->pop_clip();
  dev_ops->rect(0, 0, 9, 9, 1, 0);
  EXPECT_EQ(ps_taken(), "GR\nGR\n0 0 9 9 RF\n");
}

// A cell drawn in pieces clips each to the cell: closing the clip and
// opening it again on the same rectangle writes nothing, and the colour
// set inside still holds; another rectangle opens a level of its own.
TEST_F(PsDeviceTest, ReopenedSameClipKeepsItsLevel) {
  port_.color_flag = 1;
  const Rect clips[] = {{0, 0, 9, 9}, {0, 0, 9, 9}, {0, 0, 19, 19}};
  const ColorSpec colours[] = {color_spec(0x0000ff, 1), color_spec(0x00ff00, 1),
                               color_spec(0x00ff00, 1)};
  for (int i = 0; i < 3; i++) {
    dev_ops->push_clip();
    dev_ops->clip_rect(clips[i].top, clips[i].left, clips[i].bottom, clips[i].right);
    dev_ops->set_fill(colours[i], kWhite);
    dev_ops->rect(0, 0, 9, 9, 1, 0);
    dev_ops->pop_clip();
  }
  const std::string text = ps_taken();
  EXPECT_EQ(count_of(text, "GS\n"), 2) << text;
  EXPECT_EQ(count_of(text, "GR\n"), 2) << text;
  EXPECT_EQ(count_of(text, " CR\n"), 2) << text;
  // Red and green in the first level, green again in the second.
  EXPECT_EQ(count_of(text, " SC\n"), 3) << text;
  EXPECT_EQ(count_of(text, " RF\n"), 3) << text;
}

TEST_F(PsDeviceTest, PopSelectsTheFontChosenInside) {
  const LenString times[] = "\x0bTimes-Roman";
  FontRequest request{kBlack, 12, 0, 0, times};
  dev_ops->push_clip();
  dev_ops->rect(0, 0, 9, 9, 1, 0);
  ps_taken();
  dev_ops->pop_clip();
  EXPECT_EQ(ps_taken(), "GR\n");
  dev_ops->push_clip();
  dev_ops->rect(0, 0, 9, 9, 1, 0);
  dev_ops->set_font(&request);
  ps_taken();
  dev_ops->pop_clip();
  const std::string text = ps_taken();
  EXPECT_EQ(text.rfind("GR\n/", 0), 0u) << text;
  EXPECT_NE(text.find(" SF\n"), std::string::npos) << text;
}

TEST_F(PsDeviceTest, WidePenFrameIsInset) {
  pen(kBlack, kWhite, 60);  // 3 pixels at 72 dpi
  ASSERT_EQ(port_.pen_width_pixels, 3);
  dev_ops->rect(10, 20, 50, 80, 0, 1);
  const std::string text = ps_taken();
  EXPECT_NE(text.find("3.00 LW\n21 11 79 49 DR\nSP\nFL\n"), std::string::npos) << text;
}

// The text of a framed polygon of `count` points, recorded as the kernel
// records them; the device's own buffers go back afterwards.
std::string framed_polygon(int count) {
  dev_ops->begin_polygon == nullptr ? (void)(xdev.polygon_recording = true)
                                    : (void)dev_ops->begin_polygon();
  XPoint *const saved_points = xdev.polygon_points;
  int16_t *const saved_flags = xdev.polygon_pen_flags;
  const int saved_count = xdev.polygon_count;
  std::vector<XPoint> points(static_cast<size_t>(count));
  std::vector<int16_t> flags(static_cast<size_t>(count), 1);
  flags[0] = 0;
  for (int i = 0; i < count; i++) points[size_t(i)] = XPoint{int16_t(i), int16_t(i % 7)};
  xdev.polygon_points = points.data();
  xdev.polygon_pen_flags = flags.data();
  xdev.polygon_count = count;
  ps_taken();
  dev_ops->polygon(0, 1);
  xdev.polygon_points = saved_points;
  xdev.polygon_pen_flags = saved_flags;
  xdev.polygon_count = saved_count;
  return ps_taken();
}

TEST_F(PsDeviceTest, LongPolygonFrameIsStrokedInPieces) {
  pen(kBlack, kWhite, 20);
  const std::string text = framed_polygon(120);
  EXPECT_EQ(count_of(text, "SP\n"), 3) << text;
  EXPECT_NE(text.find("50 1 LT\nSP\nFL\nNP\n50 1 MT\n"), std::string::npos);
  EXPECT_FALSE(xdev.polygon_recording);
}

// A stroke ends after every point whose index is a multiple of 50: 50
// points make one stroke, the 51st point a second.
TEST_F(PsDeviceTest, PolygonStrokesEndAtEveryFiftiethPoint) {
  pen(kBlack, kWhite, 20);
  const struct { int points, strokes; } cases[] = {{50, 1}, {51, 2}, {100, 2}, {101, 3}};
  for (const auto &c : cases)
    EXPECT_EQ(count_of(framed_polygon(c.points), "SP\n"), c.strokes) << c.points;
}

TEST_F(PsDeviceTest, ArcIsABandBetweenTwoArcs) {
  pen(kBlack, kWhite, 20);
  ps_taken();
  dev_ops->arc(0, 0, 99, 99, 0, 900);
  const std::string text = ps_taken();
  EXPECT_NE(text.find("1 360.000000 270.000000 AN\n"), std::string::npos) << text;
  EXPECT_NE(text.find("1 270.000000 360.000000 AC\n"), std::string::npos) << text;
}

// A text that cannot grow abandons the document: nothing is handed over
// and the memory error is posted once.
TEST_F(PsDeviceTest, FailedGrowthAbandonsTheText) {
  pending_error = PendingError{};
  dev_ops->move_pen(1, 1);
  EXPECT_EQ(ps_out_reserve(INT32_MAX - 10), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  dev_ops->move_pen(2, 2);
  int32_t length = -1;
  char *text = ps_out_take(&length);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(pending_error.error_count, 1);
  pending_error = PendingError{};
}

}  // namespace
