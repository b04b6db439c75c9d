// The running totals of one stack of series: the plot's series pass makes
// one per stack and every series of the stack adds its values at each
// point, so each value's segment starts where the series below ended.
#ifndef VORLA_VT_PLOT_SERIES_STACK_H
#define VORLA_VT_PLOT_SERIES_STACK_H

#include "vt/base/archive.h"
#include "vt/lib/path.h"

class VtSeriesStack : public VtObject {
  VT_CLASS(VtSeriesStack)

 public:
  VtSeriesStack() = default;
  VtSeriesStack(const VtSeriesStack &) = delete;
  VtSeriesStack &operator=(const VtSeriesStack &) = delete;
  ~VtSeriesStack() override;

  // Totals of 0 for `points` points; 1100 (no points) when memory runs out.
  int Reset(int points);
  int GetPointCount() const { return pointCount; }
  // Adds the value to the point's total; start is the total before, end
  // after. 1101 for a point outside the stack, with start 0 and end the
  // value.
  int StackValue(int point, double value, double &start, double &end);
  // More than one series shares the stack.
  bool IsStacking() const { return stacking; }
  void SetStacking(bool value) { stacking = value; }

  // Stack outline
  // The outline of the series laid out last, for the series stacked
  // next: the bar layout fills it with its bars' top anchors.
  VtPath2f &GetTopOutline() { return topOutline; }

 private:
  double *totals = nullptr;
  int pointCount = 0;
  bool stacking = false;
  // Stack outline
  VtPath2f topOutline;
};

#endif
