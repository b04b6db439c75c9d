// The rotate manager: an alternate press on a 3D plot turns it. Dragging
// across the whole plot width turns it by `span` degrees and down its
// whole height raises the elevation by 90; a wireframe follows the
// pointer and the release applies the angles to the plot's view. A plot
// of no width or height turns no step. One manager serves every chart.
#ifndef VORLA_VT_CHART_ROTATE_MANAGER_H
#define VORLA_VT_CHART_ROTATE_MANAGER_H

#include "vt/window/mouse_manager.h"

class VtChPlotSelection;

class VtChRotateManager : public VtMouseManager {
  VT_CLASS(VtChRotateManager)

 public:
  // A maximum below 1 means no limit (a span of 360); the press
  // rectangle's size is the divisor of both angles.
  void Begin(VtChPlotSelection *selection, int startRotation, float extra, int startElevation,
             int minimum, int maximum, int inverted);
  void OnMove(VtWindow *window, int state, VtPoint2i point) override;
  void OnRelease(VtWindow *window, int state, VtPoint2i point) override;

  int GetRotation() const { return rotation; }
  int GetElevation() const { return elevation; }
  int GetSpan() const { return span; }

 private:
  int span = 360;
  int minRotation = 0;
  int maxRotation = -1;
  int invert = 0;
  int rotation = 0;
  float extraRotation = 0;
  int elevation = 0;
  int width = 0;
  int height = 0;
};

VtChRotateManager *vt_ch_rotate_manager();

#endif
