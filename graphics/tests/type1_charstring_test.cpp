// The charstring interpreter on hand-made glyphs: subroutines, div, flex,
// hint replacement, seac, widths and the limits of its stacks.
#include <gtest/gtest.h>

#include "graphics/tests/type1_fixture.h"
#include "graphics/type1/fnt.h"

namespace {

using namespace t1test;

TEST(Type1Charstring, NestedSubroutinesContinueWithTheRightCipherState) {
  HandFixture f;
  Charstring inner;
  box(inner, 100, 0, 300, 200).op(11);
  f.hand.subr(Charstring().n(1).op(10).op(11));  // 0 calls 1
  f.hand.subr(inner);                            // 1 draws
  Charstring both = start();
  both.n(0).op(10);
  box(both, 600, 0, 800, 200, 100, 200).op(14);  // from where the first box ended
  f.hand.glyph("a", both);
  f.load();
  Mask m = render(*f.file, "a", 100);
  ASSERT_GT(m.height, 0);
  EXPECT_EQ(row_ink(m, m.height / 2), 40);  // two squares of 20 pixels
}

TEST(Type1Charstring, CallsubrLeavesTheOperandsBelowItsNumber) {
  HandFixture f;
  Charstring moves;
  moves.op(21).n(200).op(6).n(200).op(7).n(-200).op(6).op(9).op(11);
  f.hand.subr(moves);
  f.hand.glyph("a", start().n(100).n(0).n(0).op(10).op(14));
  f.load();
  Mask m = render(*f.file, "a", 100);
  EXPECT_EQ(m.x_offset, 10);
  EXPECT_EQ(m.height, 20);
  EXPECT_EQ(row_ink(m, 10), 20);
}

// div keeps sixteenths: 7 / 2 is 3.5 units, at 4 pixels a unit 14 pixels.
TEST(Type1Charstring, DivKeepsSixteenths) {
  HandFixture f;
  Charstring c = start();
  c.n(10).n(0).op(21).n(7).n(2).esc(12).op(6).n(20).op(7).n(-7).n(2).esc(12).op(6).op(9).op(14);
  f.hand.glyph("a", c);
  f.load();
  Mask m = render(*f.file, "a", 4000);
  ASSERT_EQ(m.height, 80);
  for (int y : {0, 40, 79}) EXPECT_EQ(row_ink(m, y), 14) << y;
}

// A quotient and a value taken back from the PostScript stack divide
// again in font units: 28 / 2 / 2 is 7 units, 14 / -2 is -7; at 4 pixels
// a unit both edges are 28 pixels long.
Charstring quotients_glyph() {
  Charstring c = start();
  c.n(10).n(0).op(21).n(28).n(2).esc(12).n(2).esc(12).op(6).n(20).op(7);
  c.n(14).n(1).n(3).esc(16).esc(17).n(-2).esc(12).op(6).op(9).op(14);
  return c;
}

TEST(Type1Charstring, QuotientsAndPoppedValuesDivideAgain) {
  HandFixture f;
  f.hand.glyph("a", quotients_glyph());
  f.load();
  Mask m = render(*f.file, "a", 4000);
  ASSERT_EQ(m.height, 80);
  for (int y : {0, 40, 79}) EXPECT_EQ(row_ink(m, y), 28) << y;
}

// A rectangle from (100, 0) to (700, 600) whose bottom edge is a flex
// `depth` units deep, drawn as one line below `fd` hundredths of a pixel.
Charstring flex_glyph(int depth, int fd) {
  Charstring c = start();
  c.n(100).n(0).op(21).n(0).n(1).esc(16);
  // The reference point, then the two curves' control and end points.
  const int steps[7][2] = {{300, 0}, {-200, 0},    {100, -depth}, {100, 0},
                           {100, 0}, {100, depth}, {100, 0}};
  for (const auto &step : steps) c.n(step[0]).n(step[1]).op(21).n(0).n(2).esc(16);
  c.n(fd).n(700).n(0).n(3).n(0).esc(16).esc(17).esc(17).esc(33);
  return c.n(600).op(7).n(-600).op(6).op(9).op(14);
}

TEST(Type1Charstring, AShallowFlexIsOneLineAndADeepOneCurves) {
  HandFixture f;
  // The flex points run from (100, 0) along the bottom to (700, 0); the
  // plain glyph is the rectangle without them.
  Charstring plain = start();
  plain.n(100).n(0).op(21).n(600).op(6).n(600).op(7).n(-600).op(6).op(9).op(14);
  f.hand.glyph("plain", plain);
  f.hand.glyph("shallow", flex_glyph(2, 50));
  f.hand.glyph("deep", flex_glyph(100, 50));
  f.load();
  Mask p = render(*f.file, "plain", 100), s = render(*f.file, "shallow", 100);
  Mask d = render(*f.file, "deep", 100);
  EXPECT_EQ(s.art(), p.art());
  EXPECT_GT(d.height, p.height);  // the curves dip below the baseline
}

TEST(Type1Charstring, HintReplacementCallsTheHintSubroutineWithTheHintsCleared) {
  HandFixture f;
  f.hand.subr(Charstring().n(300).n(50).op(1).op(11));
  Charstring c = start();
  c.n(0).n(100).op(1).n(500).n(100).op(1);  // four edges
  c.n(0).n(1).n(3).esc(16).esc(17).op(10);
  box(c, 100, 0, 400, 400).op(14);
  f.hand.glyph("a", c);
  f.load();
  render(*f.file, "a", 12);
  AxisHints y = trans_axis(1);
  EXPECT_EQ(y.edge_count, 2);
}

TEST(Type1Charstring, SeacDrawsBothComponentsAndFailsWithoutItsAccent) {
  HandFixture f;
  Charstring base = start(600);
  box(base, 100, 0, 300, 200).op(14);
  Charstring accent = Charstring().n(0).n(300).op(13);
  box(accent, 0, 400, 200, 500).op(14);
  f.hand.glyph("A", base);
  f.hand.glyph("grave", accent);
  f.hand.glyph("Agrave", Charstring().n(0).n(600).op(13).n(0).n(100).n(0).n(65).n(193).esc(6));
  f.hand.glyph("Abreve", Charstring().n(0).n(600).op(13).n(0).n(100).n(0).n(65).n(198).esc(6));
  f.load();
  Mask m = render(*f.file, "Agrave", 100);
  EXPECT_EQ(m.height, 50);
  EXPECT_EQ(row_ink(m, 5), 20);   // the accent, 10 pixels right
  EXPECT_EQ(row_ink(m, 45), 20);  // the base
  EXPECT_EQ(m.x_offset, 10);
  EXPECT_EQ(type1_make_char("Abreve"), 0);  // no breve in the font
  EXPECT_EQ(t1glue_take_glyph(), nullptr);
}

TEST(Type1Charstring, CharWidthReadsHsbwAndRefusesSbw) {
  HandFixture f;
  f.hand.glyph("h", start(556).op(14));
  f.hand.glyph("s", Charstring().n(0).n(0).n(722).n(0).esc(7).op(14));
  f.load();
  const double matrix[6] = {12, 0, 0, 12, 0, 0};
  ASSERT_EQ(t1glue_set_transform(1, matrix, &f.file->record), 1);
  EXPECT_DOUBLE_EQ(type1_char_width("h"), 0.556);
  t1glue_clear_errors();
  EXPECT_EQ(type1_char_width("s"), 0);
  EXPECT_EQ(t1glue_errors().last, 4001);
  EXPECT_EQ(type1_char_width("missing"), 0);
  EXPECT_EQ(type1_make_char("missing"), 0);
  EXPECT_EQ(t1glue_errors().last, 4053);
}

// Every limit of the interpreter fails the glyph; none reads or writes
// outside its arrays.
TEST(Type1Charstring, OverflowsAndDamageFailTheGlyph) {
  struct Case {
    const char *what;
    Charstring code;
  };
  Charstring operands = start();
  for (int i = 0; i < 21; i++) operands.n(i);
  Charstring others = start();
  for (int i = 0; i < 18; i++) others.n(1);
  others.n(29).n(9).esc(16);
  Charstring flex = start().n(0).n(1).esc(16);
  for (int i = 0; i < 8; i++) flex.n(1).n(1).op(21).n(0).n(2).esc(16);
  const Case cases[] = {
      {"21 operands", operands.op(14)},
      {"calls deeper than 10", start().n(0).op(10).op(14)},
      {"29 other-subroutine arguments", others.op(14)},
      {"8 flex points", flex.op(14)},
      {"a missing subroutine", start().n(5).op(10).op(14)},
      {"a subroutine number below 0", start().n(-1).op(10).op(14)},
      {"no endchar", start().n(10).n(10).op(21)},
      {"div by 0", start().n(7).n(0).esc(12).op(14)},
      {"return at the top", start().op(11)},
      {"pop of nothing", start().esc(17).op(14)},
      {"a cut number", Charstring{start().code + "\xff"}},
  };
  HandFixture f;
  f.hand.subr(Charstring().n(0).op(10).op(11));  // calls itself
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
    f.hand.glyph("g" + std::to_string(i), cases[i].code);
  f.load();
  const double matrix[6] = {30, 0, 0, 30, 0, 0};
  ASSERT_EQ(t1glue_set_transform(1, matrix, &f.file->record), 1);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(type1_make_char(("g" + std::to_string(i)).c_str()), 0);
    EXPECT_EQ(t1glue_take_glyph(), nullptr);
  }
}

}  // namespace
