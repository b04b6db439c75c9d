// Glyphs rendered by the rasterizer: thin shallow strokes stay in one
// piece, and curves scanned as curves fill as their flattened lines do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "graphics/tests/type1_fixture.h"

namespace {

using namespace t1test;

// Pieces of ink joined at edges or corners.
int pieces(const Mask &m) {
  std::vector<std::vector<bool>> seen(m.height, std::vector<bool>(m.width));
  int count = 0;
  for (int y = 0; y < m.height; y++)
    for (int x = 0; x < m.width; x++) {
      if (!m.at(x, y) || seen[y][x]) continue;
      count++;
      std::vector<std::pair<int, int>> todo = {{x, y}};
      seen[y][x] = true;
      while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++)
            if (m.at(px + dx, py + dy) && !seen[py + dy][px + dx]) {
              seen[py + dy][px + dx] = true;
              todo.push_back({px + dx, py + dy});
            }
      }
    }
  return count;
}

// A stroke a fifth of a pixel thick rising (or falling) one row every
// four columns: its rows' runs lie apart unless continuity joins them.
TEST(Type1Continuity, AThinShallowStrokeStaysInOnePiece) {
  HandFixture f;
  Charstring rising = start();
  rising.n(0).n(0).op(21).n(1000).n(250).op(5).n(10).op(7).n(-1000).n(-250).op(5).op(9).op(14);
  Charstring falling = start();
  falling.n(0).n(250).op(21).n(1000).n(-250).op(5).n(10).op(7).n(-1000).n(250).op(5).op(9).op(14);
  f.hand.glyph("rising", rising);
  f.hand.glyph("falling", falling);
  f.load();
  for (const char *name : {"rising", "falling"}) {
    Mask filled = render(*f.file, name, 20, 1), plain = render(*f.file, name, 20, 0);
    EXPECT_EQ(pieces(filled), 1) << name << "\n" << filled.art();
    EXPECT_GT(pieces(plain), 1) << name << "\n" << plain.art();  // the even-odd fill has none
    EXPECT_EQ(filled.height, plain.height) << name;
  }
}

// Where a contour turns back within a row the crossings of its two
// sides are not drawn together: a counter keeps its pixels.
TEST(Type1Continuity, ACounterWithinOneRowStaysOpen) {
  HandFixture f;
  Charstring arch = start();
  // An arch 20 units high whose counter ends between two row centres.
  arch.n(100).n(0).op(21).n(200).op(6).n(60).op(7).n(400).op(6).n(-60).op(7).n(200).op(6);
  arch.n(80).op(7).n(-800).op(6).op(9).op(14);
  f.hand.glyph("arch", arch);
  f.load();
  Mask m = render(*f.file, "arch", 100, 1);
  ASSERT_GT(m.height, 6);
  int row = m.height - 4;  // through the counter
  EXPECT_EQ(row_ink(m, row), 40) << m.art();
}

struct Compared {
  int differing = 0, ink = 0, far = 0;
};

// Pixels set in one mask only, and those among them with no ink of the
// other mask within one pixel.
Compared compare(const Mask &a, const Mask &b) {
  Compared c;
  auto at = [](const Mask &m, int x, int y) { return m.at(x - m.x_offset, m.y_offset - 1 - y); };
  int left = std::min(a.x_offset, b.x_offset) - 1;
  int right = std::max(a.x_offset + a.width, b.x_offset + b.width) + 1;
  int top = std::max(a.y_offset, b.y_offset) + 1;
  int bottom = std::min(a.y_offset - a.height, b.y_offset - b.height) - 1;
  for (int y = bottom; y < top; y++)
    for (int x = left; x < right; x++) {
      bool in_a = at(a, x, y), in_b = at(b, x, y);
      c.ink += in_a || in_b;
      if (in_a == in_b) continue;
      c.differing++;
      const Mask &other = in_a ? b : a;
      bool near = false;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) near = near || at(other, x + dx, y + dy);
      c.far += !near;
    }
  return c;
}

// Curves handed to the run mode as curves cross the rows where their
// flattened lines do, up to the last pixel of an edge.
TEST(Type1Curves, CurvesScannedAsCurvesFillAsTheirLinesDo) {
  FontFile f(std::string(kUrw) + "NimbusRoman-Regular.t1");
  ASSERT_EQ(f.load(), 1);
  for (double size : {12.0, 24.0, 72.0})
    for (const char *name : {"O", "S", "a", "g", "at", "ampersand"}) {
      Mask lines = render(f, name, size, 1), curves = render(f, name, size, 1 | 8);
      ASSERT_GT(curves.ink(), 0) << name;
      Compared c = compare(lines, curves);
      EXPECT_EQ(c.far, 0) << name << " " << size << "\n" << lines.art() << curves.art();
      EXPECT_LT(c.differing * 5, c.ink) << name << " " << size;
      EXPECT_LE(std::abs(lines.height - curves.height), 1) << name << " " << size;
      EXPECT_LE(std::abs(lines.width - curves.width), 1) << name << " " << size;
    }
}

// A curve that rises and falls again crosses each row twice, in each
// direction once: the bump fills.
TEST(Type1Curves, ACurveThatTurnsFillsBetweenItsCrossings) {
  HandFixture f;
  Charstring bump = start();
  bump.n(100).n(0).op(21).n(0).n(800).n(800).n(0).n(0).n(-800).op(8).op(9).op(14);
  f.hand.glyph("bump", bump);
  f.load();
  Mask lines = render(*f.file, "bump", 50, 1), curves = render(*f.file, "bump", 50, 1 | 8);
  ASSERT_GT(lines.ink(), 200);
  Compared c = compare(lines, curves);
  EXPECT_EQ(c.far, 0) << lines.art() << curves.art();
  EXPECT_LT(c.differing * 10, c.ink);
}

}  // namespace
