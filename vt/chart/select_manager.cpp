/*
 * Turns a press into the window's tracked selection: the hit item's alternate if asked for, else a
 * copy of the selection at the point, which then records where the gesture starts.
 */
#include "vt/chart/select_manager.h"

#include "vt/chart/selection_item.h"
#include "vt/window/window.h"

VT_CONCRETE(VtChSelectManager)

VtChSelectManager *vt_ch_select_manager() {
  static VtChSelectManager manager;
  return &manager;
}

void VtChSelectManager::OnPress(VtWindow *window, int state, VtPoint2i point) {
  VtRef<VtSelection> pressed;
  if ((state & VT_PRESS_ALTERNATE) != 0) {
    auto *hit = static_cast<VtChartItemSelection *>(
        vt_cast_check(window->HitTest(point), &VtChartItemSelection::classInfo));
    if (hit != nullptr) pressed.Adopt(hit->GetAlternate());
  }
  // Also reached when the hit item offers no alternate.
  if (pressed.Get() == nullptr) pressed.Adopt(window->CopySelectionAt(point));
  window->SetTrackedSelection(pressed.Get());
  VtSelection *s = pressed.Get();
  if (s == nullptr) {
    window->ClearSelections();
    return;
  }
  // All three points start equal, so no movement is recorded yet.
  s->pressPoint = s->previousPoint = s->currentPoint = point;
  s->lastBounds = s->bounds;
  s->startBounds = s->bounds;
  s->state = state;
  s->SetSelected((state & VT_PRESS_EXTEND) != 0);
}
