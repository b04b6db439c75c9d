// The running totals of one slot of series: the plot's series pass makes
// one per slot and every series of the slot adds its values at each
// point, so each value's segment starts where the series below ended.
// Positive and negative values keep separate totals. Stacks are never
// stored.
#ifndef VORLA_VT_PLOT_SERIES_STACK_H
#define VORLA_VT_PLOT_SERIES_STACK_H

#include "vt/base/archive.h"
#include "vt/base/array.h"
#include "vt/lib/path.h"

// The two totals of one point index; both 0 when made.
class VtSeriesStackData : public VtObject {
  VT_CLASS(VtSeriesStackData)

 public:
  VtSeriesStackData() = default;

  double negativeTotal = 0;
  double positiveTotal = 0;
};

class VtSeriesStack : public VtObject {
  VT_CLASS(VtSeriesStack)

 public:
  VtSeriesStack() = default;
  VtSeriesStack(const VtSeriesStack &) = delete;
  VtSeriesStack &operator=(const VtSeriesStack &) = delete;

  // Empties both outlines and sets `points` zero totals; answers `points`.
  int Reset(int points);
  int GetPointCount() const { return totals.GetSize(); }
  // Adds *value at the index (the entry made when missing). With `base`,
  // a negative value runs down from the negative total (base the total
  // before, top after) and any other value up from the positive total;
  // without `base` every value goes into the positive total. Without
  // memory for an entry base and top both take the value.
  void Accumulate(int index, const double *value, double *base, double *top);
  // Accumulate with low <= high whatever the value's sign.
  void AccumulateOrdered(int index, double value, double *low, double *high);
  // *value becomes the running total of the index.
  void AccumulateTotal(int index, double *value);
  // More than one series shares the stack.
  bool IsStacking() const { return stacking; }
  void SetStacking(bool value) { stacking = value; }

  // The outline of the series laid out last, for the series stacked
  // next: the bar layout fills it with its bars' top anchors.
  VtPath2f &GetTopOutline() { return topOutline; }
  // The outlines of the stacked lines and areas, one sub-path each with
  // its series' brush and pen and the sink that resolves its picks: the
  // stack's top draws them all.
  VtPath2f &GetFaceOutlines() { return faceOutlines; }
  const VtPath2f &GetFaceOutlines() const { return faceOutlines; }
  // Appends each sub-path of `outline` as a sub-path of its own. 0 or
  // 1100.
  int AddFaceOutlines(const VtPath2f &outline, const VtBrush *fill, const VtPen *pen,
                      void *hitData);

 private:
  VtSeriesStackData *Entry(int index);

  VtArray totals;
  bool stacking = false;
  VtPath2f topOutline;
  VtPath2f faceOutlines;
};

#endif
