// The axis's item selections: the axis line and ticks, its scale labels
// and its title each have one, on the chart's plot, which their drawings
// name so that a pick finds them.
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/selection_classes.h"
#include "vt/plot/plot.h"

namespace {

// A selection of the axis on the chart's plot (count 1), or null.
template <typename Selection>
Selection *make_selection(VtChart *chart, VtAxis *axis) {
  if (chart == nullptr) return nullptr;
  Selection *made = vt_new<Selection>();
  if (made == nullptr) return nullptr;
  made->SetWindow(chart);
  made->SetSection(chart->GetPlot());
  made->SetAxis(axis);
  return made;
}

}  // namespace

void VtAxis::Attach(VtChart *owner, int axisId) {
  chart = owner;
  id = axisId;
  axisSelection.Adopt(make_selection<VtChAxisSelection>(owner, this));
  labelSelection.Adopt(make_selection<VtChAxisLabelSelection>(owner, this));
  titleSelection.Adopt(make_selection<VtChAxisTitleSelection>(owner, this));
  if (titleSelection) titleSelection->SetTagCode(VT_TAG_AXIS_TITLE);
}
