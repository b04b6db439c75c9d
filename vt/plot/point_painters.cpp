/*
 * Maps a chart type number to a painter's class record and makes the painter through that record's
 * factory; supporting a further type here takes a table row.
 */
#include "vt/plot/point_painters.h"

#include "vt/plot/bubble_plot.h"
#include "vt/plot/method_set.h"
#include "vt/plot/pie_plot.h"
#include "vt/plot/xy_plot.h"
#include "vt/plot/xyz_plot.h"

namespace {

struct PainterOfType {
  int chartType;
  const VtClassInfo *record;
};

const PainterOfType kPainters[] = {
    {13, &VtPie3dPlot::classInfo},    {14, &VtPie2dPlot::classInfo},
    {15, &VtDonut3dPlot::classInfo},  {16, &VtXYPlot::classInfo},
    {19, &VtBubble2dPlot::classInfo}, {25, &VtScatter3dPlot::classInfo},
    {26, &VtXYZ3dPlot::classInfo},
};

}  // namespace

VtChartPlotPainter *vt_point_painter_create(int chartType) {
  for (const PainterOfType &p : kPainters) {
    // A row whose record has no factory is passed over, so the answer is null, as for an unlisted
    // type.
    if (p.chartType == chartType && p.record->factory != nullptr)
      return static_cast<VtChartPlotPainter *>(p.record->factory());
  }
  return nullptr;
}
