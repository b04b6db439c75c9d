/*
 * Evaluates a grid of values as a surface and hands it out as quadrilaterals or as single lines.
 * The walker keeps four steppers across the slower direction; one step from each gives the four
 * points that set up a row stepper, and two row steppers hold neighbouring sample lines. The
 * parser runs one or two walkers in step and adds the x and z positions. GetLine borrows the first
 * walker's stepper and then restarts that walk, so call Reset before walking quadrilaterals again.
 */
#include "vt/graphics/bicubic.h"

#include <algorithm>

#include "vt/base/status.h"
#include "vt/graphics/path3f.h"

VT_ABSTRACT(VtBiCubicData)
VT_CONCRETE(VtBiCubicParser)

void VtCubicStepper::SetUp(float p0, float p1, float p2, float p3, int32_t n) {
  // The linear case ignores p0 and p3: with p1 3 and p2 5, the first Step gives 3 and the second
  // 5.
  if (n == 0) {
    value = p1;
    d1 = p2 - p1;
    d2 = d3 = 0;
  } else {
    // The segment is a*u^3 + b*u^2 + c*u + value, and d1 to d3 are its first, second and third
    // differences at u 0 for a step of 1/n. Points 0, 6, 0, 0 with n 2 give a 3, b -6, c 0 and
    // value 4, so d1 is -1.125, d2 -0.75 and d3 2.25; three Steps return 4, 2.875 and 1.
    const float a = (-p0 + 3 * p1 - 3 * p2 + p3) / 6;
    const float b = (3 * p0 - 6 * p1 + 3 * p2) / 6;
    const float c = (-3 * p0 + 3 * p2) / 6;
    // Unsigned, because the products wrap instead of overflowing a signed type; the cube fits 32
    // bits up to n 1625.
    const auto un = static_cast<uint32_t>(n);
    const float u1 = 1.0f / static_cast<float>(un);
    const float u2 = 1.0f / static_cast<float>(un * un);
    const float u3 = 1.0f / static_cast<float>(un * un * un);
    value = (p0 + 4 * p1 + p2) / 6;
    d1 = a * u3 + b * u2 + c * u1;
    d2 = 6 * a * u3 + 2 * b * u2;
    d3 = 6 * a * u3;
  }
  Restart();
}

void VtCubicStepper::Restart() {
  // d3 has no running copy because Step never changes it.
  runValue = value;
  runD1 = d1;
  runD2 = d2;
}

float VtCubicStepper::Step() {
  // The value is taken before the advance, so n + 1 calls cover a segment with both its ends. Each
  // sum must use the difference from before this step, hence the order from value down to d2.
  const float at = runValue;
  runValue += runD1;
  runD1 += runD2;
  runD2 += d3;
  return at;
}

float vt_bicubic_point(float p0, float p1, float p2, float p3, int smooth, float t) {
  // Nothing is interpolated here: with no subdivisions a cell has one step, so t is 0 at its start
  // and 1 at its end.
  if (smooth == 0) return t == 0 ? p1 : p2;
  const float a = (-p0 + 3 * p1 - 3 * p2 + p3) / 6;
  const float b = (3 * p0 - 6 * p1 + 3 * p2) / 6;
  const float c = (-3 * p0 + 3 * p2) / 6;
  const float d = (p0 + 4 * p1 + p2) / 6;
  // The smooth curve need not pass through the data: at t 0 it is the weighted mean (p0 + 4 * p1 +
  // p2) / 6.
  if (t == 0) return d;
  if (t == 1) return a + b + c + d;
  return ((a * t + b) * t + c) * t + d;
}

void VtBiCubicWalker::Init(const VtBiCubicData *data, int32_t xSubdivisions, int32_t zSubdivisions,
                           int32_t walkOrder) {
  grid = data;
  // Fewer than no subdivisions are none: linear.
  xSub = std::max(xSubdivisions, 0);
  zSub = std::max(zSubdivisions, 0);
  order = walkOrder;
  // The last index is also the number of cells: 5 columns make 4 cells. Without a grid it is -1.
  lastColumn = data != nullptr ? data->GetColumnCount() - 1 : -1;
  lastRow = data != nullptr ? data->GetRowCount() - 1 : -1;
  // At least one step per cell, which also lets the parser divide by these counts.
  xSteps = xSub != 0 ? xSub : 1;
  zSteps = zSub != 0 ? zSub : 1;
  Reset();
}

void VtBiCubicWalker::Reset() {
  // All counters but outerCell stand at their ends, so the first Next falls through to the outer
  // cell branch and builds every stepper from there.
  innerCell = InnerLast();
  outerCell = -1;
  innerStep = InnerSteps();
  outerStep = OuterSteps();
}

float VtBiCubicWalker::ValueAt(int32_t column, int32_t row) const {
  // Neighbours beyond the border repeat the border value, so column -1 reads column 0. The inner
  // max keeps the upper bound from falling below the lower, which std::clamp requires.
  return grid->GetValue(std::clamp(column, 0, std::max(lastColumn, 0)),
                        std::clamp(row, 0, std::max(lastRow, 0)));
}

float VtBiCubicWalker::Value(int32_t inner, int32_t outer) const {
  return order == 0 ? ValueAt(inner, outer) : ValueAt(outer, inner);
}

void VtBiCubicWalker::SetUpAcross(VtCubicStepper *s, int32_t inner) const {
  // Sets a curve along the slower direction at one fixed inner position, from the four values
  // around the current outer cell.
  s->SetUp(Value(inner, outerCell - 1), Value(inner, outerCell), Value(inner, outerCell + 1),
           Value(inner, outerCell + 2), OuterSub());
}

void VtBiCubicWalker::SetUpAlong(VtCubicStepper *s) {
  // Each call uses up one step of all four steppers, so it moves on to the next outer sample; an
  // extra call would shift every later line of the cell.
  const float p0 = stepper[0].Step();
  const float p1 = stepper[1].Step();
  const float p2 = stepper[2].Step();
  const float p3 = stepper[3].Step();
  s->SetUp(p0, p1, p2, p3, InnerSub());
}

int VtBiCubicWalker::Next(float *a0, float *b0, float *a1, float *b1) {
  if (grid == nullptr) return 0;
  for (;;) {
    // Each branch below resets the counter of the one before and loops, until this one returns a
    // quadrilateral. All steps of a cell come before the next cell: with 2 steps each way, a cell
    // gives 4 quadrilaterals, two along the inner direction and then two on the next outer step.
    if (innerStep < InnerSteps() - 1) {
      innerStep++;
      *a0 = valueA;
      *b0 = valueB;
      // The previous far samples have just become the near ones, so neighbouring quadrilaterals
      // share exactly the same heights.
      valueA = rowStepperA.Step();
      valueB = rowStepperB.Step();
      *a1 = valueA;
      *b1 = valueB;
      return 1;
    }
    if (outerStep < OuterSteps() - 1) {
      outerStep++;
      // The upper sample line becomes the lower one; it has already been stepped through, so it
      // must restart.
      rowStepperA = rowStepperB;
      rowStepperA.Restart();
      SetUpAlong(&rowStepperB);
      valueA = rowStepperA.Step();
      valueB = rowStepperB.Step();
      innerStep = -1;
    } else if (innerCell < InnerLast() - 1) {
      innerCell++;
      // The next cell shares three of its four steppers with this one. They restart because the
      // last cell used up their steps, and only the fourth is set up anew.
      for (int k = 0; k < 3; k++) {
        stepper[k] = stepper[k + 1];
        stepper[k].Restart();
      }
      SetUpAcross(&stepper[3], innerCell + 2);
      // Prepares outer sample 0 in B; the outer step that follows moves it to A and puts sample 1
      // in B.
      SetUpAlong(&rowStepperB);
      outerStep = -1;
    } else if (outerCell < OuterLast() - 1) {
      outerCell++;
      // Inner positions -1, 0 and 1 go one slot too high on purpose: entering inner cell 0 shifts
      // them down and adds position 2.
      for (int k = 1; k < 4; k++) SetUpAcross(&stepper[k], k - 2);
      innerCell = -1;
    } else {
      return 0;
    }
  }
}

VtBiCubicParser::VtBiCubicParser(VtBiCubicData *grid, VtBiCubicData *grid2, VtPoint3f first,
                                 VtPoint3f second, int32_t xSub, int32_t zSub, int32_t order)
    : firstCorner(first), secondCorner(second) {
  // The second grid is walked only when it differs and has the same size, so both walkers give the
  // same number of quadrilaterals.
  twoSurfaces = grid != nullptr && grid2 != nullptr && grid->Compare(grid2) != 0 &&
                grid->GetColumnCount() == grid2->GetColumnCount() &&
                grid->GetRowCount() == grid2->GetRowCount();
  data.Assign(grid);
  data2.Assign(grid2);
  walker.Init(grid, xSub, zSub, order);
  walker2.Init(grid2, xSub, zSub, order);
  // A single column or row has no cells: it keeps no cell size.
  const int32_t xCells = walker.lastColumn;
  const int32_t zCells = walker.lastRow;
  cellSize = VtPoint3f(xCells > 0 ? (second.x - first.x) / static_cast<float>(xCells) : 0, 1.0f,
                       zCells > 0 ? (second.z - first.z) / static_cast<float>(zCells) : 0);
  // With x from 0 to 12, 5 columns and 3 steps, a cell is 3 wide and a step 1.
  stepSize = VtPoint3f(cellSize.x / static_cast<float>(walker.xSteps), 1.0f,
                       cellSize.z / static_cast<float>(walker.zSteps));
}

bool VtBiCubicParser::IsEqual(const VtObject *other) const {
  return other != nullptr && other->IsKindOf(&classInfo);
}

int VtBiCubicParser::Compare(const VtObject *other) const {
  return other->IsKindOf(&classInfo) ? 0 : VtObject::Compare(other);
}

int VtBiCubicParser::CopyFrom(const VtObject *source) {
  return source != nullptr && source->IsKindOf(&classInfo) ? VT_NOT_SUPPORTED : VT_INCOMPATIBLE;
}

int32_t VtBiCubicParser::GetRowCount() const {
  return data.Get() != nullptr ? data->GetRowCount() : 0;
}

int32_t VtBiCubicParser::GetColumnCount() const {
  return data.Get() != nullptr ? data->GetColumnCount() : 0;
}

void VtBiCubicParser::Reset() {
  walker.Reset();
  walker2.Reset();
}

namespace {

// The corner heights in corner order from a walker's a and b samples.
void corner_heights(int32_t order, const float (&ab)[4], float *out) {
  out[0] = ab[0];
  // Corner 1 is (x0, z1). In order 0 z is the slower direction, so its height is b0; in the other
  // order z is the faster one and it is a1.
  out[1] = order == 0 ? ab[1] : ab[2];
  out[2] = order == 0 ? ab[2] : ab[1];
  out[3] = ab[3];
}

int32_t edge_code(int32_t cell, int32_t step, int32_t last, int32_t steps) {
  // With 4 cells of 2 steps, cell 0 step 0 gives 0, cell 3 step 0 gives 1 and cell 3 step 1 gives
  // 2 + 16 = 18.
  const int32_t start = step != 0 ? 2 : (cell != 0 ? 1 : 0);
  return start + (cell + 1 == last && step + 1 == steps ? 16 : 0);
}

}  // namespace

int VtBiCubicParser::GetNextQuad(VtBiCubicQuad *quad) {
  float ab[4];  // a0, b0, a1, b1
  if (walker.Next(&ab[0], &ab[1], &ab[2], &ab[3]) == 0) return 0;
  // Kept apart from ab, which the second walker overwrites below.
  float heights[4];
  corner_heights(walker.order, ab, heights);
  if (twoSurfaces != 0 && walker2.Next(&ab[0], &ab[1], &ab[2], &ab[3]) != 0) {
    corner_heights(walker.order, ab, quad->heights2);
  } else {
    std::copy(heights, heights + 4, quad->heights2);
  }
  // Must run once for each successful Next, as it adds to the positions left by the last call.
  PlaceQuad();
  quad->corners[0] = VtPoint3f(x0, heights[0], z0);
  quad->corners[1] = VtPoint3f(x0, heights[1], z1);
  quad->corners[2] = VtPoint3f(x1, heights[2], z0);
  quad->corners[3] = VtPoint3f(x1, heights[3], z1);
  quad->xEdge = edge_code(walker.CellColumn(), walker.StepX(), walker.lastColumn, walker.xSteps);
  quad->zEdge = edge_code(walker.CellRow(), walker.StepZ(), walker.lastRow, walker.zSteps);
  return 1;
}

void VtBiCubicParser::PlaceQuad() {
  // Positions advance by adding steps, in the walk's own order: the
  // faster direction restarts from its cell start on every slower step.
  const bool byRows = walker.order == 0;
  float &innerPos = byRows ? x0 : z0;
  float &outerPos = byRows ? z0 : x0;
  float &innerStart = byRows ? cellStartX : cellStartZ;
  float &outerStart = byRows ? cellStartZ : cellStartX;
  const float innerStepSize = byRows ? stepSize.x : stepSize.z;
  const float outerStepSize = byRows ? stepSize.z : stepSize.x;
  const float innerCellSize = byRows ? cellSize.x : cellSize.z;
  const float outerCellSize = byRows ? cellSize.z : cellSize.x;
  const float innerFirst = byRows ? firstCorner.x : firstCorner.z;
  const float outerFirst = byRows ? firstCorner.z : firstCorner.x;
  // With cells of 2, 2 steps and a first corner at 0, order 0 gives (x0, z0) as (0, 0), (1, 0),
  // (0, 1), (1, 1), and the next cell starts at (2, 0).
  const bool cellStart = walker.InnerStep() == 0 && walker.OuterStep() == 0;
  if (cellStart && walker.InnerCell() == 0) {
    outerStart = static_cast<float>(walker.OuterCell()) * outerCellSize + outerFirst;
  }
  if (cellStart) {
    innerStart = static_cast<float>(walker.InnerCell()) * innerCellSize + innerFirst;
    // A new inner cell goes back to the outer cell's start, since the previous one ended on its
    // last outer step.
    outerPos = outerStart;
  } else if (walker.InnerStep() == 0) {
    outerPos += outerStepSize;
  }
  innerPos = walker.InnerStep() == 0 ? innerStart : innerPos + innerStepSize;
  x1 = x0 + stepSize.x;
  z1 = z0 + stepSize.z;
}

int VtBiCubicParser::GetLineAlongZ(int32_t column, int32_t step, VtPath3f *list) {
  return GetLine(true, column, step, list);
}

int VtBiCubicParser::GetLineAlongX(int32_t row, int32_t step, VtPath3f *list) {
  return GetLine(false, row, step, list);
}

int VtBiCubicParser::GetLine(bool alongZ, int32_t fixed, int32_t step, VtPath3f *list) {
  list->Clear(false);
  // Without cells there is no curve to follow.
  if (data.Get() == nullptr || walker.lastColumn < 1 || walker.lastRow < 1) return VT_OK;
  const int32_t acrossSteps = alongZ ? walker.xSteps : walker.zSteps;
  const int32_t acrossSub = alongZ ? walker.xSub : walker.zSub;
  const int32_t alongSteps = alongZ ? walker.zSteps : walker.xSteps;
  const int32_t alongSub = alongZ ? walker.zSub : walker.xSub;
  const int32_t cells = alongZ ? walker.lastRow : walker.lastColumn;
  // The position across the cell, from 0 at its start to 1 when step equals the step count.
  const float t = static_cast<float>(step) / static_cast<float>(acrossSteps);
  auto value = [&](int32_t across, int32_t along) {
    return alongZ ? walker.ValueAt(across, along) : walker.ValueAt(along, across);
  };
  VtCubicStepper &curve = walker.rowStepperA;
  int status = VT_OK;
  for (int32_t c = 0; c < cells && status == VT_OK; c++) {
    float p[4];
    // Each of the four points along the line is first found across it; the curve then runs through
    // these.
    for (int32_t k = 0; k < 4; k++) {
      const int32_t along = c - 1 + k;
      p[k] = vt_bicubic_point(value(fixed - 1, along), value(fixed, along), value(fixed + 1, along),
                              value(fixed + 2, along), acrossSub, t);
    }
    curve.SetUp(p[0], p[1], p[2], p[3], alongSub);
    // A cell adds its start but not its end, which is the next cell's start.
    for (int32_t i = 0; i < alongSteps && status == VT_OK; i++) {
      status = list->AddPoint(VtPoint3f(0, curve.Step(), 0));
    }
  }
  // One more Step gives the end of the last cell, so 4 cells of 3 steps make 13 points.
  if (status == VT_OK) status = list->AddPoint(VtPoint3f(0, curve.Step(), 0));
  walker.Reset();
  if (status != VT_OK) return status;
  const float at = alongZ ? static_cast<float>(fixed) * cellSize.x +
                                static_cast<float>(step) * stepSize.x + firstCorner.x
                          : static_cast<float>(fixed) * cellSize.z +
                                static_cast<float>(step) * stepSize.z + firstCorner.z;
  const float from = alongZ ? firstCorner.z : firstCorner.x;
  const float span = alongZ ? secondCorner.z - firstCorner.z : secondCorner.x - firstCorner.x;
  const int n = list->GetCount();
  for (int i = 0; i < n; i++) {
    VtPoint3f &point = list->GetPoint(i);
    float height = point.y;
    // The second corner holds the lower limit and the first the upper.
    if (height < secondCorner.y) {
      height = secondCorner.y;
    } else if (height > firstCorner.y) {
      height = firstCorner.y;
    }
    // At least one cell and one step give n of 2 or more, so the divisor is never 0.
    const float spread = static_cast<float>(i) * span / static_cast<float>(n - 1) + from;
    point = alongZ ? VtPoint3f(at, height, spread) : VtPoint3f(spread, height, at);
  }
  return VT_OK;
}
