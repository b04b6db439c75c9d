/*
 * Finds a chart type's painter class in a short fixed table and makes the painter through that
 * class record's factory. Creation goes through the lookup, so both functions cover the same
 * types.
 */
#include "vt/plot/painter_choice.h"

#include "vt/plot/hilo_painter.h"
#include "vt/plot/horz_painter.h"
#include "vt/plot/polar_painter.h"

namespace {

struct TypePainter {
  int chartType;
  const VtClassInfo *painter;
};

const TypePainter kTurnedPainters[] = {
    {10, &VtHorzBar3dPlot::classInfo}, {11, &VtHorzBar2dPlot::classInfo},
    {17, &VtPolar2dPlot::classInfo},   {18, &VtRadar2dPlot::classInfo},
    {20, &VtHiLo2dPlot::classInfo},    {21, &VtGantt2dPlot::classInfo},
    {22, &VtGantt3dPlot::classInfo},
};

}  // namespace

const VtClassInfo *vt_turned_painter_class(int chartType) {
  for (const TypePainter &entry : kTurnedPainters) {
    if (entry.chartType == chartType) return entry.painter;
  }
  return nullptr;
}

VtChartPlotPainter *vt_turned_painter_create(int chartType) {
  const VtClassInfo *record = vt_turned_painter_class(chartType);
  // A type outside the table and a class record without a factory both give null.
  if (record == nullptr || record->factory == nullptr) return nullptr;
  return static_cast<VtChartPlotPainter *>(record->factory());
}
