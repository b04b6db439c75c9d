// The chart's select manager: a press picks the item under the pointer
// by drawing the chart in pick mode, copies its selection, tracks and
// presses it; with the alternate flag the item may offer another
// selection instead (the plot offers itself for turning). A press on
// nothing clears the selections. The other gestures are the library
// select manager's. One manager serves every chart.
#ifndef VORLA_VT_CHART_SELECT_MANAGER_H
#define VORLA_VT_CHART_SELECT_MANAGER_H

#include "vt/window/mouse_manager.h"

class VtChSelectManager : public VtSelectManager {
  VT_CLASS(VtChSelectManager)

 public:
  void OnPress(VtWindow *window, int state, VtPoint2i point) override;
};

// The one chart select manager, made on first use.
VtChSelectManager *vt_ch_select_manager();

#endif
