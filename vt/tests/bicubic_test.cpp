// Surface data walked into quadrilaterals and lines: heights at the data
// points, subdivision counts, edge codes, positions and clamping.
#include "vt/graphics/bicubic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/path3f.h"
#include "vt/tests/vt_fixture.h"

namespace {

// Values row by row, x fastest.
class TableGrid : public VtBiCubicData {
 public:
  // The table must hold columnCount * rowCount values, since GetValue does not check its index.
  TableGrid(int32_t columnCount, int32_t rowCount, std::vector<float> table)
      : VtBiCubicData(columnCount, rowCount), values(std::move(table)) {}
  // Equality is identity here: two grids with the same values still differ, and Compare gives 1
  // for any other object without ordering them.
  bool IsEqual(const VtObject *other) const override { return other == this; }
  int Compare(const VtObject *other) const override { return other == this ? 0 : 1; }
  // With three columns, column 1 of row 2 is at index 2 * 3 + 1 = 7, which in nine() holds the
  // value 8.
  float GetValue(int32_t column, int32_t row) const override {
    return values[static_cast<size_t>(row * columns + column)];
  }

  std::vector<float> values;
};

class BiCubicTest : public vt_test::VtTest {
 protected:
  // The fixture keeps the reference, so the plain pointer returned stays good until the test ends
  // and callers must not release it.
  TableGrid *grid(int32_t columns, int32_t rows, std::vector<float> values) {
    VtRef<TableGrid> &held = grids_.emplace_back();
    held.Adopt(vt_new<TableGrid>(columns, rows, std::move(values)));
    return held.Get();
  }
  // The value at a column and row is 3 * row + column + 1, so a wrong column or row shows up as a
  // wrong height.
  TableGrid *nine() { return grid(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}); }

  // Collects quadrilaterals until the parser returns 0. The limit of 100000 ends the loop, and
  // lets the size checks fail, if a parser never finishes.
  static std::vector<VtBiCubicQuad> walk(VtBiCubicParser *parser) {
    std::vector<VtBiCubicQuad> quads;
    VtBiCubicQuad quad{};
    while (parser->GetNextQuad(&quad) != 0 && quads.size() < 100000) quads.push_back(quad);
    return quads;
  }

  // These are opposite corners of the surface's box. Over a 3 by 3 grid each cell is 10 wide in x
  // and z, and the heights run from 100 at the first corner down to -100 at the second.
  const VtPoint3f first{0, 100, 0};
  const VtPoint3f second{20, -100, 20};

 private:
  std::deque<VtRef<TableGrid>> grids_;  // never moved: references stay put
};

TEST_F(BiCubicTest, WithoutSubdivisionsQuadsStandOnTheData) {
  for (int order : {0, 1}) {
    TableGrid *data = nine();
    // The same grid is passed twice, so the second heights must equal the corners' own y.
    VtBiCubicParser parser(data, data, first, second, 0, 0, order);
    const std::vector<VtBiCubicQuad> quads = walk(&parser);
    // Three columns and three rows enclose 2 * 2 cells, with one quadrilateral each.
    ASSERT_EQ(quads.size(), 4u) << order;
    for (const VtBiCubicQuad &q : quads) {
      for (int k = 0; k < 4; k++) {
        const VtPoint3f c = q.corners[k];
        // Dividing by the cell size of 10 turns a position back into a grid index; rounding keeps
        // a tiny float error from picking the neighbour.
        const auto column = static_cast<int32_t>(std::lround(c.x / 10));
        const auto row = static_cast<int32_t>(std::lround(c.z / 10));
        EXPECT_EQ(c.y, data->GetValue(column, row)) << order << " corner " << k;
        EXPECT_EQ(q.heights2[k], c.y);
      }
      // Corners 0 and 3 lie diagonally across the quadrilateral, so they differ by a full cell in
      // both x and z.
      EXPECT_EQ(q.corners[3].x - q.corners[0].x, 10);
      EXPECT_EQ(q.corners[3].z - q.corners[0].z, 10);
    }
    // Row by row goes along x first, column by column along z.
    EXPECT_EQ(quads[1].corners[0].x, order == 0 ? 10 : 0) << order;
    EXPECT_EQ(quads[1].corners[0].z, order == 0 ? 0 : 10) << order;
  }
}

// The count is the 4 cells times the steps in x and in z, where 0 counts as one step: 4 * 4 * 2 =
// 32, and 4 * 1 * 3 = 12.
TEST_F(BiCubicTest, SubdivisionsMultiplyTheQuadsAndMarkTheEdges) {
  struct Case {
    int xSub, zSub, order;
    size_t count;
  } cases[] = {{4, 2, 0, 32}, {4, 2, 1, 32}, {0, 3, 0, 12}, {1, 1, 0, 4}};
  for (const Case &c : cases) {
    VtBiCubicParser parser(nine(), nullptr, first, second, c.xSub, c.zSub, c.order);
    const std::vector<VtBiCubicQuad> quads = walk(&parser);
    ASSERT_EQ(quads.size(), c.count) << c.xSub << c.zSub << c.order;
    EXPECT_EQ(quads.front().xEdge, 0);
    EXPECT_EQ(quads.front().zEdge, 0);
    // The last step along a direction adds 16 to its code. With several steps a cell it lies
    // inside the cell, 2 + 16 = 18; with a single step it also starts the cell, 1 + 16 = 17.
    EXPECT_EQ(quads.back().xEdge, c.xSub > 1 ? 18 : 17);
    EXPECT_EQ(quads.back().zEdge, c.zSub > 1 ? 18 : 17);
    EXPECT_NEAR(quads.back().corners[3].x, 20, 1e-4);
    EXPECT_NEAR(quads.back().corners[3].z, 20, 1e-4);
    // Walking again after a reset gives the same quadrilaterals.
    parser.Reset();
    const std::vector<VtBiCubicQuad> again = walk(&parser);
    ASSERT_EQ(again.size(), quads.size());
    EXPECT_EQ(again.back().corners[1].y, quads.back().corners[1].y);
  }
}

TEST_F(BiCubicTest, TheSecondCellStartsWithEdgeOne) {
  // Each cell is finished before the next begins, x steps fastest: quadrilaterals 0 to 3 are the
  // first cell's first z step, 4 to 7 its second, and 8 starts the next cell along x.
  VtBiCubicParser parser(nine(), nullptr, first, second, 4, 2, 0);
  const std::vector<VtBiCubicQuad> quads = walk(&parser);
  EXPECT_EQ(quads[1].xEdge, 2);  // inside the first cell
  EXPECT_EQ(quads[3].xEdge, 2);  // its last step: the grid goes on
  EXPECT_EQ(quads[8].xEdge, 1);  // the second cell of the first row
  EXPECT_EQ(quads[8].corners[0].x, 10);
  EXPECT_EQ(quads[11].xEdge, 2 + 16);  // the last step of the row
  // Still the first z step of the first row, however far along x the walk has come.
  EXPECT_EQ(quads[11].zEdge, 0);
  EXPECT_EQ(quads[4].zEdge, 2);  // the first cell's second z step
}

// Equal heights stay equal only if the weights of the interpolation add up to one at every step.
// Different sizes and step counts in x and z also bring out a mix-up of the two directions.
TEST_F(BiCubicTest, AConstantGridStaysConstant) {
  for (int order : {0, 1}) {
    VtBiCubicParser parser(grid(4, 3, std::vector<float>(12, 5.0f)), nullptr, first, second, 3, 5,
                           order);
    const std::vector<VtBiCubicQuad> quads = walk(&parser);
    // Three by two cells with 3 * 5 steps each make 90.
    EXPECT_EQ(quads.size(), 3u * 2 * 3 * 5);
    for (const VtBiCubicQuad &q : quads) {
      for (const VtPoint3f &c : q.corners) EXPECT_NEAR(c.y, 5.0f, 1e-4);
    }
  }
}

// Each corner carries the second grid's height beside its own. When the sizes differ, the second
// heights fall back to those of the first grid.
TEST_F(BiCubicTest, ASecondGridIsWalkedAlong) {
  TableGrid *data = nine();
  TableGrid *other = grid(3, 3, {10, 20, 30, 40, 50, 60, 70, 80, 90});
  VtBiCubicParser parser(data, other, first, second, 0, 0, 0);
  for (const VtBiCubicQuad &q : walk(&parser)) {
    for (int k = 0; k < 4; k++) EXPECT_EQ(q.heights2[k], 10 * q.corners[k].y);
  }
  // A grid of another size is not walked along.
  VtBiCubicParser apart(data, grid(2, 2, {0, 0, 0, 0}), first, second, 0, 0, 0);
  for (const VtBiCubicQuad &q : walk(&apart)) EXPECT_EQ(q.heights2[2], q.corners[2].y);
}

TEST_F(BiCubicTest, LinesSpreadAndClampTheirPoints) {
  // 3 columns, 4 rows; the last row far outside the height limits.
  TableGrid *data = grid(3, 4, {0, 0, 0, 1, 1, 1, 2, 2, 2, 500, 500, 500});
  // The far corner's z is 30 here, so the three cells between the four rows are again 10 deep.
  VtBiCubicParser parser(data, nullptr, first, VtPoint3f(20, -100, 30), 2, 3, 0);
  VtPath3f line;
  // The second argument picks a step within the column's cell: 10 + 10 * 1 / 2 gives x = 15. Three
  // cells of three steps, plus the closing point, make 10 points.
  ASSERT_EQ(parser.GetLineAlongZ(1, 1, &line), VT_OK);
  ASSERT_EQ(line.GetCount(), 10);
  for (int i = 0; i < 10; i++) {
    EXPECT_FLOAT_EQ(line.GetPoint(i).x, 15);  // column 1 plus one of two steps
    EXPECT_NEAR(line.GetPoint(i).z, 30.0f * static_cast<float>(i) / 9, 1e-4);
  }
  EXPECT_EQ(line.GetPoint(9).y, 100);  // clamped to the first corner's y
  EXPECT_GT(line.GetPoint(0).y, -100);
  // The path used before is passed again, and its 10 old points are replaced rather than added to.
  ASSERT_EQ(parser.GetLineAlongX(0, 0, &line), VT_OK);
  ASSERT_EQ(line.GetCount(), 2 * 2 + 1);
  EXPECT_EQ(line.GetPoint(0).x, 0);
  EXPECT_EQ(line.GetPoint(4).x, 20);
  EXPECT_EQ(line.GetPoint(2).z, 0);
  // Quadrilaterals keep the heights they are given.
  float highest = 0;
  for (const VtBiCubicQuad &q : walk(&parser)) {
    for (const VtPoint3f &c : q.corners) highest = std::max(highest, c.y);
  }
  EXPECT_GT(highest, 100);
}

TEST_F(BiCubicTest, LinearLinesPassThroughTheData) {
  VtBiCubicParser parser(nine(), nullptr, first, second, 0, 0, 0);
  VtPath3f line;
  ASSERT_EQ(parser.GetLineAlongZ(2, 0, &line), VT_OK);
  // Without subdivisions there is one point per row, here column 2 with the heights 3, 6 and 9.
  ASSERT_EQ(line.GetCount(), 3);
  for (int i = 0; i < 3; i++) EXPECT_EQ(line.GetPoint(i).y, 3 + 3 * i);
}

TEST_F(BiCubicTest, NoGridOrNoCellsGiveNothing) {
  VtObjectRef made;
  // A parser made through the class registry has been given no grid, which is the empty state the
  // next checks rely on.
  made.Adopt(FindClassInfo("VtBiCubicParser")->factory());
  ASSERT_NE(made.Get(), nullptr);
  auto *empty = static_cast<VtBiCubicParser *>(made.Get());
  // The data class has no factory, so it cannot be made by name; a derived class has to supply the
  // values.
  EXPECT_EQ(FindClassInfo("VtBiCubicData")->factory, nullptr);
  VtPath3f line;
  // The path starts with a point in it, so a count of 0 afterwards shows that the call emptied it.
  line.Start(VtPoint3f(1, 2, 3), 4);
  EXPECT_EQ(empty->GetLineAlongZ(0, 0, &line), VT_OK);
  EXPECT_EQ(line.GetCount(), 0);
  EXPECT_EQ(walk(empty).size(), 0u);
  EXPECT_EQ(empty->GetRowCount(), 0);
  // A single column or row encloses no cell, so there is nothing to walk and the line stays empty,
  // yet the call still reports VT_OK and the column count is kept.
  for (auto [columns, rows] : {std::pair{1, 3}, {3, 1}, {1, 1}}) {
    VtBiCubicParser thin(grid(columns, rows, std::vector<float>(9, 1.0f)), nullptr, first, second,
                         2, 2, 0);
    EXPECT_EQ(walk(&thin).size(), 0u) << columns << rows;
    EXPECT_EQ(thin.GetLineAlongX(0, 0, &line), VT_OK);
    EXPECT_EQ(line.GetCount(), 0);
    EXPECT_EQ(thin.GetColumnCount(), columns);
  }
  // Negative subdivisions are none.
  VtBiCubicParser negative(nine(), nullptr, first, second, -3, -1, 0);
  // The same 4 quadrilaterals come out as with 0 subdivisions, one per cell.
  EXPECT_EQ(walk(&negative).size(), 4u);
}

// Only the class counts in the comparison: a parser without a grid equals one with a grid.
TEST_F(BiCubicTest, ParsersAreAllEqualAndNotCopied) {
  VtBiCubicParser a;
  VtBiCubicParser b(nine(), nullptr, first, second, 1, 1, 0);
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_EQ(a.Compare(&b), 0);
  EXPECT_EQ(a.CopyFrom(&b), VT_NOT_SUPPORTED);
  // The two failures differ: another parser is the right class but cannot be copied, while a grid
  // is the wrong class altogether.
  EXPECT_EQ(a.CopyFrom(nine()), VT_INCOMPATIBLE);
  EXPECT_FALSE(a.IsEqual(nine()));
}

}  // namespace
