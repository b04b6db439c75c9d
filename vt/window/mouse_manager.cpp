#include "vt/window/mouse_manager.h"

#include <cstdlib>

#include "vt/window/selection.h"
#include "vt/window/window.h"

VT_ABSTRACT(VtMouseManager)
VT_CONCRETE(VtSelectManager)
VT_CONCRETE(VtDragManager)
VT_CONCRETE(VtResizeManager)

namespace {

// Moves up to this many pixels from the press are a click, not a gesture.
constexpr int kJitter = 3;
// The smallest width and height a resize leaves.
constexpr int kMinimumSize = 3;
// The state words a modifier key passes on: released, pressed.
constexpr int kModifierUp = 0;
constexpr int kModifierDown = 2;

// The edges each resizing hit part moves.
enum : unsigned { kBottom = 1, kTop = 2, kRight = 4, kLeft = 8 };
constexpr unsigned kPartEdges[9] = {0,
                                    kBottom,
                                    kTop,
                                    kRight,
                                    kLeft,
                                    kTop | kRight,
                                    kTop | kLeft,
                                    kBottom | kRight,
                                    kBottom | kLeft};

}  // namespace

void VtSelectManager::OnOpen(VtWindow *window, int state, VtPoint2i) {
  VtSelection *first = window->GetSelectionAt(0);
  if (first == nullptr) return;
  first->state = state;
  first->Open();
}

void VtSelectManager::OnPress(VtWindow *window, int state, VtPoint2i point) {
  // The copy's own reference goes when this ends; the window's list and
  // tracked selection keep it.
  VtRef<VtSelection> copy;
  copy.Adopt(window->CopySelectionAt(point));
  window->SetTrackedSelection(copy.Get());
  VtSelection *s = copy.Get();
  if (s == nullptr) return;
  s->pressPoint = s->previousPoint = s->currentPoint = point;
  s->lastBounds = s->bounds;
  s->startBounds = s->lastBounds;
  s->state = state;
  s->SetSelected((state & VT_PRESS_EXTEND) != 0);
}

void VtSelectManager::OnMove(VtWindow *window, int state, VtPoint2i point) {
  VtSelection *s = window->HitTest(point);
  int shape = window->GetDefaultPointerShape();
  if (s != nullptr) {
    s->state = state;
    shape = s->GetPointerShape();
  }
  window->SetPointerShape(shape);
}

void VtSelectManager::OnKeyUp(VtWindow *window, int key) {
  if (key == VT_KEY_SHIFT) MoveWithModifier(window, kModifierUp);
}

void VtSelectManager::OnKeyDown(VtWindow *window, int key) {
  if (key == VT_KEY_SHIFT) MoveWithModifier(window, kModifierDown);
}

void VtSelectManager::MoveWithModifier(VtWindow *window, int state) {
  int32_t position[2];
  window->GetPointerPosition(position);
  OnMove(window, state, VtPoint2i(position[1], position[0]) - window->GetOrigin());
}

bool VtGestureManager::StillPending(const VtSelection *selection, VtPoint2i point) {
  if (pending == 0) return false;
  const VtPoint2i d = point - selection->pressPoint;
  if (std::abs(d.x) <= kJitter && std::abs(d.y) <= kJitter) return true;
  pending = 0;
  return false;
}

// The window's own manager takes the next press: a click that never
// moved finishes no move that would hand it back.
void VtGestureManager::EndGesture(VtWindow *window) {
  pending = -1;
  window->SetTrackedSelection(nullptr);
  window->SetMouseManager(window->GetDefaultMouseManager());
}

void VtDragManager::ShiftBounds(VtSelection *s) {
  VtPoint2i d = s->currentPoint - s->previousPoint;
  s->ClampDelta(&d);
  s->lastBounds = s->bounds;
  s->bounds.min += d;
  s->bounds.max += d;
}

void VtDragManager::OnMove(VtWindow *window, int, VtPoint2i point) {
  VtSelection *s = window->GetTrackedSelection();
  if (s == nullptr) return;
  if (pending != 0) {
    if (StillPending(s, point)) return;
    s->HideHandles();
  }
  s->TrackTo(point);
  ShiftBounds(s);
  s->HideDragFeedback();
  s->DrawDragFeedback(s->bounds, s->currentPoint - s->pressPoint);
  window->SetPointerShape(s->GetPointerShape());
}

void VtDragManager::OnRelease(VtWindow *window, int, VtPoint2i point) {
  VtSelection *s = window->GetTrackedSelection();
  // A click that never left the press point's neighbourhood moves nothing
  // and leaves the document as it was.
  if (s != nullptr && pending == 0) {
    s->TrackTo(point);
    s->HideDragFeedback();
    ShiftBounds(s);
    s->Moved();
  }
  EndGesture(window);
}

void VtResizeManager::OnMove(VtWindow *window, int, VtPoint2i point) {
  VtSelection *s = window->GetTrackedSelection();
  if (s == nullptr || StillPending(s, point)) return;
  s->HideResizeFeedback();
  s->TrackTo(point);
  const VtRect2i r = ComputeResizedRect(s, point);
  s->DrawResizeFeedback(r, s->currentPoint);
  s->lastBounds = r;
  window->SetPointerShape(s->GetPointerShape());
}

void VtResizeManager::OnRelease(VtWindow *window, int, VtPoint2i point) {
  VtSelection *s = window->GetTrackedSelection();
  // As for a drag: a click on a handle resizes nothing.
  if (s != nullptr && pending == 0) {
    s->TrackTo(point);
    s->HideResizeFeedback();
    s->bounds = ComputeResizedRect(s, point);
    s->SetBounds(VtRect2fFromInt(s->bounds), s->bounds != s->startBounds ? -1 : 0);
  }
  EndGesture(window);
}

VtRect2i VtResizeManager::ComputeResizedRect(const VtSelection *s, VtPoint2i point) {
  const VtPoint2i d = point - s->pressPoint;
  VtRect2i r = s->startBounds;
  const bool up = s->window == nullptr || s->window->IsYUp();
  int32_t &top = up ? r.max.y : r.min.y;
  int32_t &bottom = up ? r.min.y : r.max.y;
  // Going from the top edge to the bottom one: down the y axis when y is up.
  const int32_t down = up ? -kMinimumSize : kMinimumSize;
  const unsigned edges = vt_hit_part_resizes(s->hitPart) ? kPartEdges[s->hitPart] : 0;
  if (edges & kBottom) {
    bottom += d.y;
    if (r.max.y < r.min.y + kMinimumSize) bottom = top + down;
  }
  if (edges & kTop) {
    top += d.y;
    if (r.max.y < r.min.y + kMinimumSize) top = bottom - down;
  }
  if (edges & kRight) {
    r.max.x += d.x;
    if (r.max.x < r.min.x + kMinimumSize) r.max.x = r.min.x + kMinimumSize;
  }
  if (edges & kLeft) {
    r.min.x += d.x;
    if (r.max.x < r.min.x + kMinimumSize) r.min.x = r.max.x - kMinimumSize;
  }
  const VtRect2i &limits = s->limits;
  if (limits.min.y == -1) return r;
  if (r.min.y < limits.min.y) r.min.y = limits.min.y;
  if (r.min.x < limits.min.x) r.min.x = limits.min.x;
  if (r.max.y > limits.max.y) r.max.y = limits.max.y;
  if (r.max.x > limits.max.x) r.max.x = limits.max.x;
  return r;
}

VtSelectManager *vt_select_manager() {
  static VtSelectManager manager;
  return &manager;
}

VtDragManager *vt_drag_manager() {
  static VtDragManager manager;
  return &manager;
}

VtResizeManager *vt_resize_manager() {
  static VtResizeManager manager;
  return &manager;
}
