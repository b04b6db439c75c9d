// Hints and scan conversion on hand-made glyphs and real fonts: axis
// roles, stem widths, edges, banding, dropout and the output modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/tests/type1_fixture.h"
#include "graphics/type1/fnt.h"

namespace {

using namespace t1test;

// The first column with ink, from the glyph origin.
int first_ink_column(const Mask &m) {
  // Columns are the outer loop, so the first hit is the leftmost inked column whichever row it
  // lies in; x_offset then moves it from mask to glyph coordinates.
  for (int x = 0; x < m.width; x++)
    for (int y = 0; y < m.height; y++)
      if (m.at(x, y)) return m.x_offset + x;
  // A mask without ink gives a value far from the columns 10 and 11 the tests compare with, so it
  // cannot pass as a match.
  return -999;
}

// The axes are read straight after the transform is set, without drawing a glyph. In the quarter
// turn each device axis still follows a single glyph axis, so both stay hinted under other mode
// numbers. In the slanted matrix x also depends on the glyph's y (the 6), so a vertical stem is no
// longer vertical on the device and x loses its hints, while y keeps them.
TEST(Type1Hints, TheMatrixDecidesWhichAxesAreHinted) {
  FontFile sans(std::string(kUrw) + "NimbusSans-Regular.t1");
  ASSERT_EQ(sans.load(), 1);
  struct Case {
    const char *what;
    double matrix[6];
    int x_mode, y_mode;
    bool x_hinted, y_hinted;
  };
  const Case cases[] = {
      {"upright", {12, 0, 0, 12, 0, 0}, 1, 3, true, true},
      {"turned a quarter", {0, 12, -12, 0, 0, 0}, 4, 1, true, true},
      {"slanted", {12, 0, 6, 12, 0, 0}, 0, 3, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(t1glue_set_transform(1, c.matrix, &sans.record), 1);
    EXPECT_EQ(trans_precision(), 16);
    EXPECT_EQ(trans_axis(0).mode, c.x_mode);
    EXPECT_EQ(trans_axis(1).mode, c.y_mode);
    EXPECT_EQ(trans_axis(0).hinted, c.x_hinted);
    EXPECT_EQ(trans_axis(1).hinted, c.y_hinted);
  }
}

// The sizes lie on either side of the limit: 40 must count as small and 50 must not. The flag
// comes from preparing the size, so an empty glyph is enough.
TEST(Type1Hints, SmallSizesWithoutBlueScaleEndAt24PixelsAnEm) {
  HandFixture f;
  f.hand.glyph("a", start().op(14));
  f.load();
  for (double pixels : {40.0, 50.0}) {
    ASSERT_EQ(f.prepare(1, {pixels, 0, 0, pixels, 0, 0}), 1);
    EXPECT_EQ(trans_axis(1).small_size, pixels == 40.0) << pixels;
  }
}

// The stem covers 25 units, 25 * 12 / 1000 = 0.3 pixel, and would often miss the pixel centres
// without hints. The extra private key has to be in place before load(), so a new font is built
// for both cases.
TEST(Type1Hints, AThinStemIsOnePixelWideAndTwoWhenBold) {
  for (bool bold : {false, true}) {
    HandFixture f;
    if (bold) f.hand.private_keys += "/ForceBold true def\n";
    Charstring c = start();
    c.n(100).n(25).op(3);  // 0.3 pixel at 12 pixels an em
    box(c, 100, 0, 125, 500).op(14);
    f.hand.glyph("a", c);
    f.load();
    Mask m = render(*f.file, "a", 12);
    ASSERT_GT(m.height, 2);
    // The middle row is measured, away from the top and bottom edges of the box.
    EXPECT_EQ(row_ink(m, m.height / 2), bold ? 2 : 1);
  }
}

// Two stems of 50 units give four edges unless they coincide closely. 1601 / 16 is 100.0625, which
// lies 0.0625 from 100, so both pairs merge and two edges remain; 101 against 100 is a whole unit
// apart and all four are kept.
TEST(Type1Hints, EdgesMergeWithinATenthAndStopAtTen) {
  struct Case {
    const char *what;
    Charstring stems;
    int edges;
  };
  Charstring many;
  // Stems at 100, 200 up to 600, all 50 wide, share no edge: twelve different ones, two more than
  // the table keeps.
  for (int i = 1; i <= 6; i++) many.n(100 * i).n(50).op(3);
  const Case cases[] = {
      {"a sixteenth apart", Charstring().n(1601).n(16).esc(12).n(50).op(3).n(100).n(50).op(3), 2},
      {"a unit apart", Charstring().n(101).n(50).op(3).n(100).n(50).op(3), 4},
      {"twelve edges", many, 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HandFixture f;
    Charstring g = start();
    // The hints go in ahead of the outline, after the glyph's opening commands.
    g.code += c.stems.code;
    box(g, 100, 0, 700, 500).op(14);
    f.hand.glyph("a", g);
    f.load();
    // The mask is not needed: running the glyph's commands is what fills the edge table read next.
    render(*f.file, "a", 30);
    EXPECT_EQ(trans_axis(0).edge_count, c.edges);
  }
}

// The stems 0 to 50, 230 to 280 and 500 to 550 have centres 25, 255 and 525, so the gaps in the
// outline are 230 and 270 units. After hinting they must agree within the tolerance at small and
// larger sizes alike.
TEST(Type1Hints, Hstem3GapsComeOutEqual) {
  HandFixture f;
  Charstring c = start();
  c.n(0).n(50).n(230).n(50).n(500).n(50).esc(2);
  box(c, 100, 0, 700, 550).op(14);
  f.hand.glyph("a", c);
  f.load();
  for (double pixels : {12.0, 17.0, 31.0}) {
    render(*f.file, "a", pixels);
    AxisHints y = trans_axis(1);
    ASSERT_EQ(y.edge_count, 6);
    // Edge positions are fixed-point numbers, so the tolerance is built from the precision the
    // transform chose.
    int32_t one = int32_t{1} << (trans_precision() + 4);
    // Edges are read in pairs, the two sides of one stem, and half their sum is its centre.
    int32_t c0 = (y.edges[0] + y.edges[1]) / 2, c1 = (y.edges[2] + y.edges[3]) / 2;
    int32_t c2 = (y.edges[4] + y.edges[5]) / 2;
    EXPECT_LE(std::abs((c1 - c0) - (c2 - c1)), one) << pixels;
  }
}

// The tall box spans 1000 units, 300 rows at this size, and 800 units across give 240 pixels a
// row. Three passes or more mean one that measures and at least two bands; the equal row widths
// show that no band boundary loses or repeats ink. The short box, 20 rows high, needs a single
// pass.
TEST(Type1Scan, ATallGlyphRendersInBandsAfterAMeasuringPass) {
  HandFixture f;
  f.hand.glyph("tall", box(start(), 100, -100, 900, 900).op(14));
  f.hand.glyph("short", box(start(), 100, 0, 300, 200).op(14));
  f.load();
  Mask m = render(*f.file, "tall", 300);
  ASSERT_EQ(m.height, 300);
  EXPECT_GE(type1_last_pass_count(), 3);
  for (int y = 0; y < 300; y++) ASSERT_EQ(row_ink(m, y), 240) << y;
  m = render(*f.file, "short", 100);
  EXPECT_EQ(type1_last_pass_count(), 1);
  EXPECT_EQ(m.height, 20);  // the horizontal edges add no row
  EXPECT_EQ(m.y_offset, 20);
  EXPECT_EQ(m.x_offset, 10);
}

// At 1000 pixels an em a unit is a pixel: 140 teeth, 3 wide and 3 apart, would ink 140 * 3 = 420
// pixels a row. The upper bound shows that some teeth are dropped, the lower one that more than
// 300 pixels still get drawn.
TEST(Type1Scan, ARowWithMoreCrossingsThanTheTableDrawsWhatFits) {
  HandFixture f;
  Charstring c = start();
  // Moves in a charstring are relative. A box leaves the pen at its left top corner, so the next
  // call is told that point, 6 * i - 6 and 5, and the first starts from the origin.
  for (int i = 0; i < 140; i++)
    box(c, 6 * i, 0, 6 * i + 3, 5, i > 0 ? 6 * i - 6 : 0, i > 0 ? 5 : 0);
  f.hand.glyph("comb", c.op(14));
  f.load();
  Mask m = render(*f.file, "comb", 1000);  // 280 crossings a row
  ASSERT_EQ(m.height, 5);
  EXPECT_GE(type1_last_pass_count(), 3);
  for (int y = 0; y < 5; y++) {
    EXPECT_GT(row_ink(m, y), 100 * 3) << y;
    EXPECT_LT(row_ink(m, y), 140 * 3) << y;
  }
}

// No pixel centre lies between 10.6 and 10.9, so a plain centre test would leave the row empty.
// The midpoint 10.75 falls in pixel 10, while the left crossing 10.6 rounds to 11. The glyph has
// no stem hints, so the kept pixel comes from the scan conversion.
TEST(Type1Scan, AStemNarrowerThanAPixelKeepsOnePixel) {
  struct Case {
    int mode, column;  // mode 1: the midpoint's pixel; 0: the left crossing's
  };
  HandFixture f;
  f.hand.glyph("a", box(start(), 106, 0, 109, 500).op(14));  // 10.6 to 10.9 pixels
  f.load();
  for (Case c : {Case{1, 10}, Case{0, 11}, Case{3, 10}}) {
    Mask m = render(*f.file, "a", 100, c.mode);
    EXPECT_EQ(row_ink(m, 25), 1) << c.mode;
    EXPECT_EQ(first_ink_column(m), c.column) << c.mode;
  }
}

// The squares span x 100 to 500 and 300 to 700. In the row tested their union is 600 units, 60
// pixels; the even-odd rule takes out the shared 300 to 500, 20 pixels, and leaves 40.
TEST(Type1Scan, OverlapsAreFilledInMode1AndCancelInMode0) {
  HandFixture f;
  Charstring c = start();
  box(c, 100, 0, 500, 400);
  box(c, 300, 200, 700, 600, 100, 400).op(14);
  f.hand.glyph("a", c);
  f.load();
  Mask filled = render(*f.file, "a", 100, 1), even_odd = render(*f.file, "a", 100, 0);
  int row = 30;  // y 300: both squares
  EXPECT_EQ(row_ink(filled, row), 60);
  EXPECT_EQ(row_ink(even_odd, row), 40);
}

// The bar runs from 10.6 to 10.9 pixels in height, between the row centres 10.5 and 11.5, so mode
// 1 finds no row to fill. Mode 3 gives it one row, 500 units or 50 pixels long.
TEST(Type1Scan, AHairlineShowsInMode3Only) {
  HandFixture f;
  Charstring c = start();
  box(c, 100, 106, 600, 109).op(14);  // 0.3 pixel between two row centres
  f.hand.glyph("a", c);
  f.load();
  EXPECT_EQ(render(*f.file, "a", 100, 1).ink(), 0);
  Mask m = render(*f.file, "a", 100, 3);
  EXPECT_EQ(m.ink(), 50);
}

// The low bits hold the mode, and flag 8 goes with modes 1 and 2 (words 9 and 10) but not with 0
// or 3 (8 and 11). The next byte may hold 15 but not 16: 2 | 15 << 8 is 3842, as the shift binds
// first.
TEST(Type1Scan, ModeWordsAreCheckedByTheirMode) {
  HandFixture f;
  f.hand.glyph("a", start().op(14));
  f.load();
  struct Case {
    int mode, error;  // 0: accepted
  };
  for (Case c :
       {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{9, 0}, Case{10, 0}, Case{8, 5},
        Case{11, 5}, Case{4, 8}, Case{7, 8}, Case{2 | 15 << 8, 0}, Case{2 | 16 << 8, 5}}) {
    // Cleared before each word, so that an accepted one is not judged by the code an earlier
    // refusal left.
    t1glue_clear_errors();
    EXPECT_EQ(f.prepare(c.mode, {12, 0, 0, 12, 0, 0}), c.error == 0 ? 1 : 0) << c.mode;
    EXPECT_EQ(t1glue_errors().last, c.error) << c.mode;
  }
}

// The outline glyph holds straight pieces: asking for curves (mode word
// 10) gives the same flattened contour as plain outline mode.
TEST(Type1Scan, OutlineModeWithCurvesKeepsEveryCurve) {
  FontFile font(std::string(kUrw) + "NimbusSans-Regular.t1");
  ASSERT_EQ(font.load(), 1);
  // Copies the end points into plain vectors that compare as a whole. A missing glyph gives an
  // empty list, which the size check below rejects before two empty lists could compare equal.
  auto segments = [&](int mode) {
    std::vector<std::vector<int>> out;
    if (const OutlineGlyph *g = render_glyph(font, "O", 60, mode))
      for (int i = 0; i < g->count; i++) {
        const GlyphSegment &s = g->elements[i];
        out.push_back({s.x0, s.y0, s.x1, s.y1});
      }
    return out;
  };
  const std::vector<std::vector<int>> plain = segments(2);
  EXPECT_GT(plain.size(), 16u);  // round letters are curves only
  EXPECT_EQ(segments(10), plain);
}

// The declared box is 1000 units square, 2e8 pixels at this size, so preparing must refuse with
// error 3 before a glyph is run.
TEST(Type1Scan, AGiantBoxHasNoPrecision) {
  HandFixture f;
  f.hand.clear_keys = "/FontMatrix [0.001 0 0 0.001 0 0] def /FontBBox {0 0 1000 1000} def\n";
  f.hand.glyph("a", start().op(14));
  f.load();
  t1glue_clear_errors();
  EXPECT_EQ(f.prepare(1, {2e8, 0, 0, 2e8, 0, 0}), 0);
  EXPECT_EQ(t1glue_errors().last, 3);
}

TEST(Type1Glue, BlankGlyphsRunsAndOutlinePoints) {
  HandFixture f;
  f.hand.glyph("space", start(250).op(14));
  f.hand.glyph("bar", box(start(), 100, 0, 110, 300).op(14));  // one pixel at 100 an em
  Charstring steps = start();
  box(steps, 100, 0, 700, 600);
  steps.n(100).n(0).op(21);
  for (int i = 0; i < 5; i++) steps.n(1).op(6);  // a hundredth of a pixel each
  steps.n(100).op(7).op(9).op(14);
  f.hand.glyph("steps", steps);
  f.hand.glyph("wide", box(start(), -500, -900, 2000, 1500).op(14));
  f.load();
  // A glyph without an outline succeeds but leaves nothing to take, in the run modes and the
  // outline mode alike.
  for (int mode : {0, 1, 2, 3}) {
    ASSERT_EQ(f.prepare(mode, {12, 0, 0, 12, 0, 0}), 1);
    ASSERT_EQ(type1_make_char("space"), 1);
    EXPECT_EQ(t1glue_take_glyph(), nullptr) << mode;
  }
  ASSERT_EQ(f.prepare(1, {100, 0, 0, 100, 0, 0}), 1);
  ASSERT_EQ(type1_make_char("bar"), 1);
  const OutlineGlyph *bar = t1glue_take_glyph();
  ASSERT_NE(bar, nullptr);
  // 300 units are 30 rows, with one run for each; a run one pixel wide starts and ends on the same
  // point.
  ASSERT_EQ(bar->count, 30);
  EXPECT_EQ(bar->elements[0].x0, bar->elements[0].x1);
  EXPECT_EQ(bar->elements[0].y0, bar->elements[0].y1);
  // At 12 pixels an em the five one-unit steps shrink to nearly nothing. They must not leave
  // segments of zero length; the box's four sides and at most three more remain.
  ASSERT_EQ(f.prepare(2, {12, 0, 0, 12, 0, 0}), 1);
  ASSERT_EQ(type1_make_char("steps"), 1);
  const OutlineGlyph *outline = t1glue_take_glyph();
  ASSERT_NE(outline, nullptr);
  for (int i = 0; i < outline->count; i++) {
    const GlyphSegment &s = outline->elements[i];
    EXPECT_FALSE(s.x0 == s.x1 && s.y0 == s.y1) << i;
  }
  EXPECT_LE(outline->count, 7);
  // Drawn with the transform prepared for the glyph before. The box reaches well outside the em on
  // all sides, so its points have to be held to 0 to 12 across and 0 to the glyph's height.
  ASSERT_EQ(type1_make_char("wide"), 1);
  outline = t1glue_take_glyph();
  ASSERT_NE(outline, nullptr);
  for (int i = 0; i < outline->count; i++) {
    const GlyphSegment &s = outline->elements[i];
    for (int x : {s.x0, s.x1}) EXPECT_TRUE(x >= 0 && x <= 12) << x;
    for (int y : {s.y0, s.y1}) EXPECT_TRUE(y >= 0 && y <= outline->height) << y;
  }
}

}  // namespace
