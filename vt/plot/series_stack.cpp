#include "vt/plot/series_stack.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtSeriesStack)

VtSeriesStack::~VtSeriesStack() { mem_free_and_null(&totals); }

int VtSeriesStack::Reset(int points) {
  mem_free_and_null(&totals);
  pointCount = 0;
  if (points <= 0) return VT_OK;
  totals = static_cast<double *>(mem_alloc_zero(sizeof(double) * static_cast<size_t>(points)));
  if (totals == nullptr) return VT_NO_MEMORY;
  pointCount = points;
  return VT_OK;
}

int VtSeriesStack::StackValue(int point, double value, double &start, double &end) {
  if (point < 0 || point >= pointCount) {
    start = 0;
    end = value;
    return VT_OUT_OF_RANGE;
  }
  start = totals[point];
  totals[point] += value;
  end = totals[point];
  return VT_OK;
}
