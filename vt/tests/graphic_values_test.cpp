// Colours, brushes and pens: arithmetic, comparisons, host records and
// stored forms.
#include <cmath>
#include <cstring>
#include <limits>

#include "vt/graphics/brush.h"
#include "vt/graphics/color.h"
#include "vt/graphics/pen.h"
#include "vt/tests/inline_store.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;

// Gives the tests one step each for storing and loading a bare value through `medium`. The bytes
// from write can go straight to read, or a test can alter them or build its own to reach the
// refusal paths.
class GraphicValues : public vt_test::VtTest {
 protected:
  template <typename T>
  Bytes write(const T &value) {
    // Starts at -1 so that a status that is never filled in fails the check for 0 below.
    int status = -1;
    const Bytes bytes = vt_test::store_inline(
        medium, [&](VtArchive &a) { a << value; }, &status);
    EXPECT_EQ(status, 0);
    return bytes;
  }

  // Reads `value` from `bytes`, then one more short; the archive's status.
  template <typename T>
  int read(const Bytes &bytes, T *value, int16_t *after = nullptr) {
    // The status comes back instead of being checked here, because some tests expect a refusal.
    // The optional short is read from the same archive after the value, so it shows whether the
    // archive still delivers data by then.
    return vt_test::load_inline(medium, bytes, [&](VtArchive &a) {
      a >> *value;
      if (after != nullptr) a.ReadShort(after);
    });
  }
};

// Compares the three components only; a test that cares about the flag checks it separately.
void expect_rgb(const VtColor &c, int r, int g, int b) {
  EXPECT_EQ(c.GetRed(), r);
  EXPECT_EQ(c.GetGreen(), g);
  EXPECT_EQ(c.GetBlue(), b);
}

TEST_F(GraphicValues, ColourAssignmentLeavesTheFlag) {
  VtColor marked(1, 2, 3, 255);
  // Copy construction takes the flag along, while the assignment below changes the components and
  // leaves the target's own 255 in place.
  const VtColor copy(marked);
  EXPECT_EQ(copy.GetFlag(), 255);
  marked = VtColor(9, 8, 7, 1);
  expect_rgb(marked, 9, 8, 7);
  EXPECT_EQ(marked.GetFlag(), 255);
  marked.SetValues(4, 5, 6);
  EXPECT_EQ(marked.GetFlag(), 255);
  // Comparing an object with itself gives -1 and comparing equal colours gives 1, so a caller
  // testing for exactly 1 would miss the first case. The flags, 255 against 0, do not count.
  EXPECT_EQ(marked.IsSame(marked), -1);
  EXPECT_EQ(marked.IsSame(VtColor(4, 5, 6, 0)), 1);
  EXPECT_FALSE(marked.Differs(VtColor(4, 5, 6, 0)));
  EXPECT_TRUE(marked.Differs(VtColor(4, 5, 7, 255)));
  uint8_t rgb[3] = {};
  marked.ToHostRgb(rgb);
  VtColor back;
  back.SetRgb(rgb);
  EXPECT_EQ(back.IsSame(marked), 1);
}

TEST_F(GraphicValues, ColourScaling) {
  struct Case {
    VtColor from;
    int32_t factor;
    int r, g, b;
  };
  // The factor is fixed point with 65536 as 1.0. White at 32768 is 255 * 0.5 = 127.5, which rounds
  // up to 128. Results are not clamped to 255: 200 * 2 = 400, and 400 - 256 leaves 144.
  const Case cases[] = {
      {VtColor::White, 32768, 128, 128, 128},
      {VtColor::White, 65536, 255, 255, 255},
      {VtColor(100, 3, 0), 0, 0, 0, 0},
      {VtColor(100, 3, 1), 98304, 150, 5, 2},   // 1.5: 4.5 and 1.5 round up
      {VtColor(200, 0, 0), 131072, 144, 0, 0},  // 400 keeps its low byte
      {VtColor(200, 0, 0), -65536, 56, 0, 0},   // -200 keeps its low byte
      // No overflow: 255 times nearly 32768.0 keeps the low byte of 8355840.
      {VtColor(255, 0, 0), std::numeric_limits<int32_t>::max(), 0, 0, 0},
  };
  for (const Case &c : cases) {
    // The flag of 7 differs from the sources' flags, so the check below shows that SetScaled keeps
    // the target's flag.
    VtColor scaled(0, 0, 0, 7);
    scaled.SetScaled(c.from, c.factor);
    expect_rgb(scaled, c.r, c.g, c.b);
    EXPECT_EQ(scaled.GetFlag(), 7);
    // Scaling in place must agree with SetScaled. The two flags may differ here, which IsSame
    // ignores.
    VtColor in_place = c.from;
    in_place.Scale(c.factor);
    EXPECT_EQ(in_place.IsSame(scaled), 1) << c.factor;
  }
}

TEST_F(GraphicValues, ColourInterpolation) {
  struct Case {
    VtColor first, second;
    int step, count;
    int r, g, b;
  };
  const VtColor black = VtColor::Black;
  const VtColor white = VtColor::White;
  // The change from first to second is cut toward zero before it is added. Half of 255 is 127.5
  // and gives 127; a third of the way from 200 to 100 is -33.3, cut to -33, which gives 167. A
  // step past the count gives second, and that also settles step 1 of 0 without a division.
  const Case cases[] = {
      {black, white, 18, 36, 127, 127, 127},
      {black, white, 36, 36, 255, 255, 255},
      {black, white, 40, 36, 255, 255, 255},
      {black, white, 0, 0, 0, 0, 0},
      {black, white, 1, 0, 255, 255, 255},
      {VtColor(200, 10, 0), VtColor(100, 20, 0), 1, 3, 167, 13, 0},
      // Counts are unsigned: a negative step is past any count.
      {black, white, -1, 36, 255, 255, 255},
      // A negative count reads as a huge one: the blend stays near first.
      {VtColor(10, 10, 10), white, 5, -1, 10, 10, 10},
  };
  for (const Case &c : cases) {
    VtColor first = c.first;
    // A flag on the first colour shows that the blend does not inherit it: the result's flag is 0.
    first.SetFlag(9);
    const VtColor blended = vt_color_interpolate(first, c.second, c.step, c.count);
    expect_rgb(blended, c.r, c.g, c.b);
    EXPECT_EQ(blended.GetFlag(), 0) << c.step << " of " << c.count;
  }
}

TEST_F(GraphicValues, NamedValues) {
  expect_rgb(VtColor::LightBlue, 128, 192, 255);
  expect_rgb(VtColor::Magenta, 255, 0, 255);
  expect_rgb(VtColor::Yellow, 255, 255, 0);
  EXPECT_EQ(VtColor::Cyan.GetFlag(), 0);
  EXPECT_TRUE(VtBrush::Null.IsEmpty());
  expect_rgb(VtBrush::Null.background, 255, 255, 255);
  EXPECT_TRUE(VtBrush::SolidWhite.IsSame(VtBrush(VtColor::White, VtColor::Black, 1)));
  EXPECT_TRUE(VtBrush::SolidBlack.IsSame(VtBrush(VtColor::Black, VtColor::Black, 1)));
  EXPECT_EQ(VtBrush::Pattern5.pattern, 5);
  // The null pen draws no line and yet is not empty.
  EXPECT_EQ(VtPen::Null.style, 0);
  EXPECT_FALSE(VtPen::Null.IsEmpty());
  EXPECT_FLOAT_EQ(VtPen::Null.extra, 3.0f);
  EXPECT_TRUE(VtPen::Blue.IsSame(VtPen(1, VtColor::Blue, 5.0f)));
  expect_rgb(VtPen::White.colour, 255, 255, 255);
  // Solid puts the given colour, flag included, in the background and leaves the foreground black,
  // with pattern 20. SolidWhite above is the other way round: its colour is the foreground, with
  // pattern 1.
  const VtBrush solid = VtBrush::Solid(VtColor(1, 2, 3, 4));
  EXPECT_EQ(solid.pattern, 20);
  EXPECT_EQ(solid.background.GetFlag(), 4);
  expect_rgb(solid.foreground, 0, 0, 0);
  const VtPen pen = VtPen::Solid(VtColor::Red, VtColor::Green);
  EXPECT_EQ(pen.style, 1);
  EXPECT_FLOAT_EQ(pen.width, 5.0f);
  expect_rgb(pen.backColour, 0, 255, 0);
  // Without a second colour the back colour is white.
  expect_rgb(VtPen::Solid(VtColor::Red).backColour, 255, 255, 255);
}

TEST_F(GraphicValues, BrushAssignAndScale) {
  // The two flags differ so that mixing up foreground and background would show; the 99s in the
  // source must not arrive.
  VtBrush target(VtColor(0, 0, 0, 11), VtColor(0, 0, 0, 12), 0);
  target = VtBrush(VtColor(1, 2, 3, 99), VtColor(4, 5, 6, 99), 7);
  EXPECT_EQ(target.foreground.GetFlag(), 11);
  EXPECT_EQ(target.background.GetFlag(), 12);
  EXPECT_TRUE(target.IsSame(VtBrush(VtColor(1, 2, 3), VtColor(4, 5, 6), 7)));
  EXPECT_TRUE(target.Differs(VtBrush(VtColor(1, 2, 3), VtColor(4, 5, 6), 8)));
  VtBrush scaled;
  scaled.SetScaled(VtBrush(VtColor::White, VtColor(200, 100, 2), 3), 32768);
  expect_rgb(scaled.foreground, 128, 128, 128);
  expect_rgb(scaled.background, 100, 50, 1);
  // An empty brush keeps its colours.
  scaled.SetScaled(VtBrush(VtColor::White, VtColor::White, 0), 0);
  // A factor of 0 would turn white into 0, 0, 0 if it were applied. The value also shows that the
  // source's colours were taken over, since the foreground held 128 before.
  expect_rgb(scaled.foreground, 255, 255, 255);
}

TEST_F(GraphicValues, BrushHostRecord) {
  HostBrush record;
  // The fill makes untouched bytes visible: the last byte of the record must still be 0xAA after
  // the conversion.
  std::memset(&record, 0xAA, sizeof record);
  VtBrush(VtColor(1, 2, 3), VtColor(4, 5, 6), 300).ToHostBrush(&record);
  // The host pattern is one byte, so 300 arrives as 300 - 256 = 44.
  const uint8_t expected[8] = {1, 2, 3, 300 & 0xFF, 4, 5, 6, 0xAA};
  EXPECT_EQ(std::memcmp(&record, expected, sizeof expected), 0);
  VtBrush back(VtColor(0, 0, 0, 5), VtColor(0, 0, 0, 6), 0);
  // 200 is above 127, so it would come back as -56 if the byte were read as signed.
  record.pattern = 200;
  back.FromHostBrush(&record);
  EXPECT_EQ(back.pattern, 200);
  expect_rgb(back.foreground, 1, 2, 3);
  expect_rgb(back.background, 4, 5, 6);
  EXPECT_EQ(back.background.GetFlag(), 6);
}

TEST_F(GraphicValues, PenComparison) {
  // Join, cap and extra do not count between pens of style 9. The same differences make the pens
  // differ once both have style 1.
  VtPen nine(9, VtColor::Red, 4.0f);
  VtPen other = nine;
  other.join = 2;
  other.cap = 3;
  other.extra = 8.0f;
  EXPECT_TRUE(nine.IsSame(other));
  other.style = 1;
  nine.style = 1;
  EXPECT_TRUE(nine.Differs(other));
  // Two style-0 pens are alike whatever they hold.
  EXPECT_TRUE(VtPen(0, VtColor::Red, 1.0f).IsSame(VtPen(0, VtColor::Blue, 9.0f)));
  EXPECT_FALSE(VtPen(0, VtColor::Red, 1.0f).IsSame(VtPen(9, VtColor::Red, 1.0f)));
  VtPen patterned(9, VtColor::Red, 4.0f);
  // The pattern does count for style 9, and a pattern of 0 is what makes a pen empty, whatever its
  // style.
  patterned.pattern = 0;
  EXPECT_TRUE(patterned.Differs(VtPen(9, VtColor::Red, 4.0f)));
  EXPECT_TRUE(patterned.IsEmpty());
}

TEST_F(GraphicValues, PenPatternLength) {
  // Indexed by style, for a width of 2.0: a length of 14 is seven widths and 10 is five. Styles
  // outside 1 to 9 have no length.
  const float expected[] = {0, 2, 14, 10, 10, 14, 10, 10, 14, 2, 0};
  for (int style = 0; style <= 10; style++) {
    EXPECT_FLOAT_EQ(VtPen(style, VtColor::Black, 2.0f).GetPatternLength(), expected[style]);
  }
  EXPECT_FLOAT_EQ(VtPen(-1, VtColor::Black, 2.0f).GetPatternLength(), 0);
}

TEST_F(GraphicValues, PenScaling) {
  VtPen pen;
  pen.SetScaled(VtPen(3, VtColor::White, 1.0f), 32768);
  expect_rgb(pen.colour, 128, 128, 128);
  expect_rgb(pen.backColour, 128, 128, 128);
  // A negative factor turns the line off by setting style 0 and does not touch the colours.
  // Applied to them, -1 / 65536 would have rounded every component to 0.
  pen.Scale(-1);
  EXPECT_EQ(pen.style, 0);
  expect_rgb(pen.colour, 128, 128, 128);
  // No line: the colours stay.
  pen.Scale(0);
  expect_rgb(pen.colour, 128, 128, 128);
}

TEST_F(GraphicValues, PenHostRecord) {
  VtPen pen(2, VtColor(1, 2, 3), 2.9f);
  pen.backColour = VtColor(4, 5, 6);
  pen.join = 1;
  pen.cap = 6;  // only the low two bits reach the host
  pen.pattern = 0x1FF;
  HostPen record;
  std::memset(&record, 0xAA, sizeof record);
  pen.ToHostPen(&record);
  // The style byte packs the style in the low four bits, the join from bit 4 and the cap from bit
  // 6. Cap 6 keeps 6 & 3 = 2, so the byte is 2 + 16 + 128 = 146. The width 2.9 is cut to 2, and
  // the pattern 0x1FF keeps its low byte.
  const uint8_t expected[12] = {1, 2, 3, 0xFF, 4, 5, 6, 2 | 1 << 4 | 2 << 6, 2, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&record, expected, sizeof expected), 0);
  // A pen without width draws nothing.
  pen.width = 0.0f;
  pen.ToHostPen(&record);
  EXPECT_EQ(record.pattern, 0);
  pen.width = -3.7f;
  pen.ToHostPen(&record);
  EXPECT_EQ(record.pattern, 0);
  // The width is cut toward zero, so -3.7 gives -3 and not -4.
  EXPECT_EQ(record.width, -3);
  // Converting these straight to an integer is undefined in C++, so ToHostPen must handle them
  // itself: not-a-number gives 0 and values out of range stop at the nearest limit.
  const float widths[] = {std::nanf(""), 1e20f, -1e20f};
  const int32_t host_widths[] = {0, INT32_MAX, INT32_MIN};
  for (int i = 0; i < 3; i++) {
    pen.width = widths[i];
    pen.ToHostPen(&record);
    EXPECT_EQ(record.width, host_widths[i]);
  }
}

TEST_F(GraphicValues, PenLineStylesBothWays) {
  // Pen style to host style: 9 and anything outside 0 to 9 is host 0.
  const int to_host[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0};
  HostPen record;
  for (int style = 0; style <= 10; style++) {
    VtPen(style, VtColor::Black, 1.0f).ToHostPen(&record);
    EXPECT_EQ(record.style_bits, to_host[style]) << style;
  }
  VtPen(-3, VtColor::Black, 1.0f).ToHostPen(&record);
  EXPECT_EQ(record.style_bits, 0);
  // Host nibble to pen style: 0 and 9 to 15 read as 9.
  for (int nibble = 0; nibble <= 15; nibble++) {
    // Join 3 and cap 1 fill the upper bits, so a style read without masking them off would come
    // out wrong.
    record.style_bits = static_cast<uint8_t>(nibble | 3 << 4 | 1 << 6);
    VtPen pen;
    // The host record has no place for extra, so reading one must leave the pen's value alone.
    pen.extra = 7.0f;
    pen.FromHostPen(&record);
    EXPECT_EQ(pen.style, nibble >= 1 && nibble <= 8 ? nibble : 9) << nibble;
    EXPECT_EQ(pen.join, 3);
    EXPECT_EQ(pen.cap, 1);
    EXPECT_FLOAT_EQ(pen.extra, 7.0f);
  }
  // Nibble 0 reads as style 9, which writes back as 0.
  record.style_bits = 0;
  VtPen nine;
  nine.FromHostPen(&record);
  EXPECT_EQ(nine.style, 9);
  nine.ToHostPen(&record);
  EXPECT_EQ(record.style_bits & 0x0F, 0);
}

TEST_F(GraphicValues, PenFromHostRecord) {
  // The style byte 0x05 means style 5 with join and cap 0. The negative width is taken as it
  // stands.
  const HostPen record = {{10, 20, 30}, 200, {40, 50, 60}, 0x05, -12};
  VtPen pen(1, VtColor(0, 0, 0, 77), 1.0f);
  pen.FromHostPen(&record);
  expect_rgb(pen.colour, 10, 20, 30);
  EXPECT_EQ(pen.colour.GetFlag(), 77);
  expect_rgb(pen.backColour, 40, 50, 60);
  EXPECT_EQ(pen.pattern, 200);
  EXPECT_EQ(pen.style, 5);
  EXPECT_FLOAT_EQ(pen.width, -12.0f);
}

TEST_F(GraphicValues, BlackPenStoredForm) {
  const Bytes bytes = write(VtPen::Black);
  // Pins the exact bytes, because a round trip would still pass if writing and reading changed
  // together and stored data could no longer be read.
  const Bytes expected = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x00,
                          0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x40,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x40};
  EXPECT_EQ(bytes, expected);
}

TEST_F(GraphicValues, StoredFormsRoundTrip) {
  // Negative style, join and pattern check that the sign survives storing. The fractions 7.5 and
  // -0.25 are exact in binary, so no rounding can blur the comparison.
  VtPen pen(-2, VtColor(1, 2, 3, 4), 7.5f);
  pen.join = -1;
  pen.cap = 3;
  pen.backColour = VtColor(5, 6, 7);
  pen.extra = -0.25f;
  pen.pattern = -9;
  VtPen pen_back;
  EXPECT_EQ(read(write(pen), &pen_back), 0);
  EXPECT_TRUE(pen_back.IsSame(pen));
  EXPECT_EQ(pen_back.style, -2);
  // Checked on its own because IsSame does not look at the join for every style.
  EXPECT_EQ(pen_back.join, -1);
  EXPECT_EQ(pen_back.pattern, -9);
  // Read takes the stored flags, unlike assignment.
  EXPECT_EQ(pen_back.colour.GetFlag(), 4);

  const VtBrush brush(VtColor(1, 2, 3, 255), VtColor(4, 5, 6, 128), 17);
  const Bytes brush_bytes = write(brush);
  // The background is stored before the foreground, the reverse of the constructor's order.
  const Bytes expected = {1, 0, 1, 0, 4, 5, 6, 128, 1, 0, 1, 2, 3, 255, 17, 0};
  EXPECT_EQ(brush_bytes, expected);
  VtBrush brush_back;
  EXPECT_EQ(read(brush_bytes, &brush_back), 0);
  EXPECT_TRUE(brush_back.IsSame(brush));
  EXPECT_EQ(brush_back.foreground.GetFlag(), 255);
  EXPECT_EQ(brush_back.background.GetFlag(), 128);
}

TEST_F(GraphicValues, NewerVersionsAreRefused) {
  VtColor color(9, 9, 9, 9);
  int16_t after = 0;
  // The 5 that follows the colour is there to be read, yet `after` stays 0 because the refusal
  // stops the archive.
  EXPECT_EQ(read(Bytes{2, 0, 1, 2, 3, 4, 5, 0}, &color, &after), VT_NEWER_SCHEMA);
  expect_rgb(color, 9, 9, 9);
  EXPECT_EQ(after, 0);  // later reads do nothing
  // Any version below 2 reads, a negative one too.
  EXPECT_EQ(read(Bytes{0xFF, 0xFF, 1, 2, 3, 4}, &color), 0);
  expect_rgb(color, 1, 2, 3);
  // A brush whose inner colour is newer stops there.
  VtBrush brush = VtBrush::Pattern5;
  // The refusal does not undo what was already read: the background becomes 7, 7, 7, while the
  // foreground and the pattern keep Pattern5's values and the stored 9 is never reached.
  EXPECT_EQ(read(Bytes{1, 0, 1, 0, 7, 7, 7, 0, 2, 0, 1, 1, 1, 0, 9, 0}, &brush), VT_NEWER_SCHEMA);
  expect_rgb(brush.background, 7, 7, 7);
  expect_rgb(brush.foreground, 0, 0, 0);
  EXPECT_EQ(brush.pattern, 5);
  VtPen pen = VtPen::Blue;
  // The unchanged bytes read without error first, so the refusal below can come only from the
  // altered version.
  EXPECT_EQ(read(write(VtPen::Black), &pen), 0);
  Bytes newer = write(VtPen::Black);
  newer[0] = 2;
  pen = VtPen::Blue;
  EXPECT_EQ(read(newer, &pen), VT_NEWER_SCHEMA);
  EXPECT_TRUE(pen.IsSame(VtPen::Blue));
  // A cut stored pen keeps what it could not read.
  pen = VtPen::Blue;
  // Version 1 is accepted, so the status reports the early end of the data and not a newer
  // version.
  EXPECT_EQ(read(Bytes{1, 0, 3, 0}, &pen), VT_STREAM_BAD);
  EXPECT_EQ(pen.style, 1);
}

}  // namespace
