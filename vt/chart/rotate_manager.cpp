/*
 * Begin stores the start angles, limits and press size, and draws the first feedback. Each move
 * that changes an angle replaces that feedback and stores the new angles, and the release hands
 * the stored angles to the selection. Moves and releases find the selection through the window,
 * while the angles live in the one shared manager, so a new Begin overwrites the previous drag's
 * state.
 */
#include "vt/chart/rotate_manager.h"

#include <algorithm>

#include "vt/chart/chart_section.h"
#include "vt/chart/selection_classes.h"
#include "vt/window/window.h"

VT_CONCRETE(VtChRotateManager)

namespace {

constexpr int kMaxElevation = 90;

// The step a drag of `moved` pixels of `extent` makes of `full` degrees;
// none over an empty extent.
int step(int moved, int full, int extent) { return extent > 0 ? moved * full / extent : 0; }

VtChPlotSelection *tracked_plot(VtWindow *window) {
  return static_cast<VtChPlotSelection *>(
      vt_cast_check(window->GetTrackedSelection(), &VtChPlotSelection::classInfo));
}

}  // namespace

VtChRotateManager *vt_ch_rotate_manager() {
  static VtChRotateManager manager;
  return &manager;
}

void VtChRotateManager::Begin(VtChPlotSelection *selection, int startRotation, float extra,
                              int startElevation, int minimum, int maximum, int inverted) {
  // Both limits count as reachable: 0 to 44 gives a span of 45.
  span = maximum < 1 ? 360 : maximum - minimum + 1;
  minRotation = minimum;
  maxRotation = maximum;
  invert = inverted;
  rotation = startRotation;
  extraRotation = extra;
  elevation = startElevation;
  const VtRect2i &press = selection->GetPressRect();
  width = press.max.x - press.min.x;
  height = press.max.y - press.min.y;
  if (VtWindow *window = selection->GetWindow())
    window->SetPointerShape(selection->GetPointerShape());
  selection->DrawRotationFeedback(static_cast<float>(rotation), static_cast<float>(elevation),
                                  extraRotation);
}

// Small moves are measured from the point of the last change, so that
// slow drags still add up to a degree.
void VtChRotateManager::OnMove(VtWindow *window, int, VtPoint2i point) {
  VtChPlotSelection *s = tracked_plot(window);
  if (s == nullptr) return;
  const VtPoint2i moved = point - s->GetCurrentPoint();
  // The division drops fractions: with a span of 360 over 400 pixels, one pixel gives 0 degrees
  // and two give 1.
  int r = rotation + step(invert != 0 ? -moved.x : moved.x, span, width);
  // Without a limit the rotation is not wrapped here, so it can pass 360 or fall below 0.
  if (maxRotation > 0) r = std::clamp(r, minRotation, maxRotation);
  const int e = std::clamp(elevation + step(moved.y, kMaxElevation, height), 0, kMaxElevation);
  if (r == rotation && e == elevation) return;
  // The old feedback goes before the new is drawn, so one drawing is outstanding at a time, and
  // OnRelease erases the last.
  s->EraseRotationFeedback(extraRotation);
  s->DrawRotationFeedback(static_cast<float>(r), static_cast<float>(e), extraRotation);
  rotation = r;
  elevation = e;
  s->MoveTo(point);
}

void VtChRotateManager::OnRelease(VtWindow *window, int, VtPoint2i) {
  // The release point is ignored; the angles of the last effective move count. Tracking ends even
  // when the tracked selection is not a plot.
  if (VtChPlotSelection *s = tracked_plot(window)) {
    s->EraseRotationFeedback(extraRotation);
    s->ApplyRotation(static_cast<float>(rotation), extraRotation, static_cast<float>(elevation));
    if (s->GetSection() != nullptr) s->GetSection()->SectionChanged(2);
  }
  window->SetTrackedSelection(nullptr);
}
