// Surface data: a grid of values (x along columns, z along rows, the
// value as the height y) walked as a smooth surface. Between data points
// the surface is a uniform cubic B-spline in each direction, cut into a
// chosen number of steps per cell and evaluated by forward differencing;
// zero steps make a direction linear between the values. The parser
// hands out the small quadrilaterals that the surface painters fill.
#ifndef VORLA_VT_GRAPHICS_BICUBIC_H
#define VORLA_VT_GRAPHICS_BICUBIC_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/base/object.h"

class VtPath3f;

// The grid; derived classes supply the values and their storage. Its own
// stored contents are empty.
class VtBiCubicData : public VtObject {
  VT_CLASS(VtBiCubicData)

 public:
  VtBiCubicData(int32_t columnCount, int32_t rowCount) : columns(columnCount), rows(rowCount) {}

  bool IsEqual(const VtObject *other) const override = 0;
  int Compare(const VtObject *other) const override = 0;
  int32_t GetColumnCount() const { return columns; }
  int32_t GetRowCount() const { return rows; }
  virtual float GetValue(int32_t column, int32_t row) const = 0;

 protected:
  int32_t columns;
  int32_t rows;
};

// One cubic segment stepped at n equal parameter steps: the set-up
// differences and the running ones (single precision throughout).
struct VtCubicStepper {
  // Points before, at the start, at the end and after the segment; n 0
  // is linear from p1 to p2 in one step.
  void SetUp(float p0, float p1, float p2, float p3, int32_t n);
  // The running values start again from the set-up.
  void Restart();
  // The running value, then one step on.
  float Step();

  float value = 0, d1 = 0, d2 = 0, d3 = 0;
  float runValue = 0, runD1 = 0, runD2 = 0;
};

// The B-spline segment through p1 to p2 at t (smooth), or p1 for t 0 and
// p2 otherwise (not smooth).
float vt_bicubic_point(float p0, float p1, float p2, float p3, int smooth, float t);

// Walks one grid cell by cell and step by step. Order 0 goes row by row
// (x fastest), any other order column by column (z fastest); the walk is
// written once with the fast direction as "inner".
class VtBiCubicWalker {
 public:
  void Init(const VtBiCubicData *data, int32_t xSub, int32_t zSub, int32_t order);
  void Reset();
  // The next quadrilateral's heights: a on the slower direction's lower
  // sample, b on its next, 0 and 1 the two samples of the faster one.
  // 0 when the walk is complete.
  int Next(float *a0, float *b0, float *a1, float *b1);
  // The value at a grid position clamped into the grid.
  float ValueAt(int32_t column, int32_t row) const;

  int32_t GetOrder() const { return order; }
  int32_t CellColumn() const { return order == 0 ? innerCell : outerCell; }
  int32_t CellRow() const { return order == 0 ? outerCell : innerCell; }
  int32_t StepX() const { return order == 0 ? innerStep : outerStep; }
  int32_t StepZ() const { return order == 0 ? outerStep : innerStep; }
  int32_t InnerCell() const { return innerCell; }
  int32_t OuterCell() const { return outerCell; }
  int32_t InnerStep() const { return innerStep; }
  int32_t OuterStep() const { return outerStep; }

  const VtBiCubicData *grid = nullptr;  // not counted
  int32_t xSub = 0, zSub = 0, order = 0;
  int32_t lastColumn = 0, lastRow = 0;
  int32_t xSteps = 1, zSteps = 1;
  VtCubicStepper stepper[4];
  VtCubicStepper rowStepperA, rowStepperB;
  float valueA = 0, valueB = 0;

 private:
  // Grid value at a position given in inner and outer terms.
  float Value(int32_t inner, int32_t outer) const;
  void SetUpAcross(VtCubicStepper *s, int32_t inner) const;
  void SetUpAlong(VtCubicStepper *s);
  int32_t InnerLast() const { return order == 0 ? lastColumn : lastRow; }
  int32_t OuterLast() const { return order == 0 ? lastRow : lastColumn; }
  int32_t InnerSub() const { return order == 0 ? xSub : zSub; }
  int32_t OuterSub() const { return order == 0 ? zSub : xSub; }
  int32_t InnerSteps() const { return order == 0 ? xSteps : zSteps; }
  int32_t OuterSteps() const { return order == 0 ? zSteps : xSteps; }

  int32_t innerCell = 0, outerCell = 0, innerStep = 0, outerStep = 0;
};

// One quadrilateral of the surface: corners (x0, z0), (x0, z1), (x1, z0),
// (x1, z1) with the heights as y; the second grid's heights there; edge
// codes per direction: 0 the grid's first cell start, 1 a later cell's
// start, 2 inside a cell, plus 16 on the last quadrilateral.
struct VtBiCubicQuad {
  VtPoint3f corners[4];
  float heights2[4];
  int32_t xEdge;
  int32_t zEdge;
};

class VtBiCubicParser : public VtObject {
  VT_CLASS(VtBiCubicParser)

 public:
  // No grids: no quadrilaterals.
  VtBiCubicParser() = default;
  // firstCorner and secondCorner give x and z where the surface starts
  // and ends (y the upper and lower limits of heights on lines). data2
  // is walked along when it compares unequal to data and has its size.
  VtBiCubicParser(VtBiCubicData *data, VtBiCubicData *data2, VtPoint3f firstCorner,
                  VtPoint3f secondCorner, int32_t xSub, int32_t zSub, int32_t order);

  // Any two parsers are equal and in order; copying is not supported
  // (1004; 1114 from another class).
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;

  // Fills the next quadrilateral; 0 when the walk is complete (quad
  // untouched).
  int GetNextQuad(VtBiCubicQuad *quad);
  // The surface's heights along z at the x position column × cell width
  // + step × step width (from the first corner), and along x at the
  // row's z position: the list is cleared and takes them, spread evenly
  // between the corners, heights clamped into the corners' y range.
  // 0, or 1100 with nothing placed.
  int GetLineAlongZ(int32_t column, int32_t step, VtPath3f *list);
  int GetLineAlongX(int32_t row, int32_t step, VtPath3f *list);
  // Both walks start again.
  void Reset();
  int32_t GetRowCount() const;
  int32_t GetColumnCount() const;

 private:
  // Moves the quadrilateral's corner positions on by one step of the walk.
  void PlaceQuad();
  // One line: along z (alongZ) or x, at cell `fixed` and `step` across.
  int GetLine(bool alongZ, int32_t fixed, int32_t step, VtPath3f *list);

  VtPoint3f firstCorner;
  VtPoint3f secondCorner;
  int32_t twoSurfaces = 0;
  VtRef<VtBiCubicData> data;
  VtRef<VtBiCubicData> data2;
  VtBiCubicWalker walker;
  VtBiCubicWalker walker2;
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  float cellStartX = 0, cellStartZ = 0;
  VtPoint3f stepSize;
  VtPoint3f cellSize;
};

#endif
