/*
 * Holds the state of one selected item and the default behaviour that each kind of item overrides.
 * During a gesture the mouse managers write the points and bounds directly, then call the Draw and
 * Hide methods; hiding draws again from lastBounds and previousPoint, so the order of updating and
 * hiding matters. Open and SetSelected only pass on to DoOpen and Select, which lets a derived
 * class replace the inner step alone. The item's window is a plain pointer that must be set before
 * the item can be selected.
 */
#include "vt/window/selection.h"

#include "graphics/device.h"
#include "graphics/port.h"
#include "vt/base/host_hooks.h"
#include "vt/base/status.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/pen.h"
#include "vt/window/window.h"

VT_ABSTRACT(VtSelection)

namespace {

// The line style of the handles' pen.
constexpr int32_t kHandleLineStyle = 3;

// Pointer shapes of hit parts 1 to 8.
constexpr int kPartShapes[9] = {0, 5, 9, 11, 7, 10, 8, 4, 6};

}  // namespace

// The minimum y of -1 marks the limits as unset, so ClampDelta changes no offset until real ones
// are stored.
VtSelection::VtSelection()
    : active(0),
      window(nullptr),
      hitPart(VT_HIT_BODY),
      spare(0),
      handlesShown(0),
      feedbackShown(0),
      selected(0),
      state(0),
      limits(VtPoint2i(0, -1), VtPoint2i::Zero) {}

int VtSelection::DoOpen() { return VT_OK; }

int VtSelection::CompareItem(const VtSelection *) const { return 0; }

int VtSelection::ItemCommand() { return VT_NOT_SUPPORTED; }

// Each axis is clamped separately and the size stays as it is. With bounds from 10 to 30 and
// limits from 0 to 100, an offset of 80 would end at 110, so it becomes 70.
void VtSelection::ClampDelta(VtPoint2i *offset) {
  if (limits.min.y == -1) return;
  if (bounds.min.y + offset->y < limits.min.y) {
    offset->y = limits.min.y - bounds.min.y;
  } else if (bounds.max.y + offset->y > limits.max.y) {
    offset->y = limits.max.y - bounds.max.y;
  }
  if (bounds.min.x + offset->x < limits.min.x) {
    offset->x = limits.min.x - bounds.min.x;
  } else if (bounds.max.x + offset->x > limits.max.x) {
    offset->x = limits.max.x - bounds.max.x;
  }
}

void VtSelection::Unselect() { active = 0; }

void VtSelection::Deactivate() {
  // Unselect clears active here, so a second call does not run it again.
  if (active != 0) Unselect();
  selected = 0;
}

void VtSelection::ShowHandles() { handlesShown = -1; }

void VtSelection::HideHandles() {
  if (handlesShown == 0) return;
  const SheetView *host = window != nullptr ? window->GetHostView() : nullptr;
  Port *port = host != nullptr ? vt_host_hooks.view_port(host) : nullptr;
  // Without a port nothing can be erased, so handlesShown stays set and a later call can try
  // again.
  if (port == nullptr) return;
  const bool switches = dev_ops != nullptr && dev_ops->set_port != nullptr;
  // The port in use is put back afterwards, so the caller's drawing goes on where it was.
  Port *saved = current_port;
  if (switches) dev_ops->set_port(port);
  ShowHandles();
  if (switches) dev_ops->set_port(saved);
  // Cleared last, because ShowHandles has just set it to -1.
  handlesShown = 0;
}

void VtSelection::HideDragFeedback() {
  if (feedbackShown == 0) return;
  DrawDragFeedback(lastBounds, previousPoint - pressPoint);
  // Must follow the drawing, which sets the flag again.
  feedbackShown = 0;
}

void VtSelection::HideResizeFeedback() {
  if (feedbackShown == 0) return;
  DrawResizeFeedback(lastBounds, previousPoint - pressPoint);
  feedbackShown = 0;
}

int VtSelection::GetPointerShape() const {
  // The test also guards the table, which ends at 8: part 5 gives shape 10, while parts 0 and 9
  // get the default.
  if (vt_hit_part_resizes(hitPart)) return kPartShapes[hitPart];
  return VT_POINTER_DEFAULT;
}

VtPoint2i VtSelection::GetCurrentPoint() const { return currentPoint; }

VtRect2i VtSelection::GetBounds() const { return bounds; }

VtWindow *VtSelection::GetWindow() const { return window; }

int VtSelection::Open() { return DoOpen(); }

int VtSelection::SetSelected(bool keepOthers) { return Select(keepOthers); }

int VtSelection::GetValueA(int *out) {
  *out = 0;
  return VT_NOT_SUPPORTED;
}

int VtSelection::GetValueB(int *out) {
  *out = 0;
  return VT_NOT_SUPPORTED;
}

int VtSelection::GetValueC(int *out) {
  *out = 0;
  return VT_NOT_SUPPORTED;
}

void VtSelection::Refresh() {}

void VtSelection::WindowResized() {}

int VtSelection::GetHitPart() const { return hitPart; }

void VtSelection::DrawDragFeedback(const VtRect2i &, VtPoint2i) { feedbackShown = -1; }

void VtSelection::DrawResizeFeedback(const VtRect2i &rect, VtPoint2i point) {
  DrawDragFeedback(rect, point);
}

bool VtSelection::HitTest(VtPoint2i) { return false; }

int VtSelection::QueryState() const { return 0; }

int VtSelection::Select(bool keepOthers) {
  if (window == nullptr) return VT_MISSING_PART;
  window->AddSelection(this, keepOthers);
  selected = -1;
  return VT_OK;
}

void VtSelection::Moved() {}

void VtSelection::SetHitPart(int part) { hitPart = part; }

int VtSelection::SetBounds(const VtRect2f &rect, int) {
  // Saved before the new bounds overwrite it; the second argument is left to derived classes.
  lastBounds = bounds;
  bounds = VtRect2iFromFloat(rect);
  return VT_OK;
}

void VtSelection::SetWindow(VtWindow *owner) { window = owner; }

int VtSelection::GetItemBackdrop(VtBackdrop *) { return VT_NOT_SUPPORTED; }

void VtSelection::SetItemBackdrop(const VtBackdrop &) {}

int VtSelection::CopyState(const VtSelection &other) {
  // The copy shares the window without holding a reference, and keeps its own limits.
  active = other.active;
  window = other.window;
  hitPart = other.hitPart;
  spare = other.spare;
  handlesShown = other.handlesShown;
  feedbackShown = other.feedbackShown;
  selected = other.selected;
  pressPoint = other.pressPoint;
  state = other.state;
  previousPoint = other.previousPoint;
  currentPoint = other.currentPoint;
  startBounds = other.startBounds;
  lastBounds = other.lastBounds;
  bounds = other.bounds;
  return VT_OK;
}

const VtBrush &VtSelection::GetHandleBrush() {
  static const VtBrush brush = VtBrush::Solid(VtColor::Black);
  return brush;
}

const VtPen &VtSelection::GetHandlePen() {
  // Built once, on the first call; the lambda sets the style before the pen becomes const.
  static const VtPen pen = [] {
    VtPen solid = VtPen::Solid(VtColor::Black);
    solid.style = kHandleLineStyle;
    return solid;
  }();
  return pen;
}
