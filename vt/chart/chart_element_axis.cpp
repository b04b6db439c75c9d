// The axis elements' place in the drawing order and their drawing.
#include "vt/chart/axis.h"
#include "vt/chart/chart_element.h"
#include "vt/graphics/render_driver_base.h"

VT_CONCRETE(VtAxisElement)

namespace {

int sign_of_difference(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Labels queued as 3D text, or a user crossing.
bool is_marked(const VtAxis *axis) { return axis->AreLabels3D() != 0 || axis->IsCrossesSet() != 0; }

// The facing test's answer as 0 or 1: a true answer of -1 would sort the
// facing axes before the others, yet after the base that sorts after the
// others, and the order would no longer be one order.
int facing_of(const VtAxis *axis) { return axis->GetLabelsFacing() != 0 ? 1 : 0; }

}  // namespace

VtAxisElement::VtAxisElement(VtAxis *elementAxis, int flags, float order)
    : VtChartElement(order), axis(elementAxis), drawFlags(flags) {}

int VtAxisElement::Compare(const VtObject *other) const {
  if (other == nullptr || !other->IsKindOf(&VtChartElement::classInfo) || axis == nullptr) {
    return CompareClasses(other);
  }
  const int facing = facing_of(axis);
  if (other->IsA(&VtAxisElement::classInfo)) {
    return CompareAxisElements(static_cast<const VtAxisElement *>(other));
  }
  if (other->IsA(&VtBaseElement::classInfo)) return facing == 0 ? -1 : 1;
  // A data element.
  return facing == 0 || (facing == 1 && !is_marked(axis)) ? -1 : 1;
}

int VtAxisElement::BeginClip(VtRenderDriverBase &driver, VtChartPlot *) {
  was3d = driver.Enable3D(0);
  return 0;
}

void VtAxisElement::EndClip(VtRenderDriverBase &driver, VtChartPlot *) {
  if (was3d == 0) driver.Disable3D(0);
}

void VtAxisElement::Draw(VtRenderDriverBase &driver, int) {
  if (axis == nullptr) return;
  axis->DrawAxisBody(&driver);
  axis->DrawScale(&driver, drawFlags);
  // The labels a painter draws on its own (the angle and radius labels of
  // polar and radar axes), as a 3D axis draws them; none on a hidden axis.
  if (axis->GetPainter() != nullptr && axis->IsHidden() == 0)
    axis->GetPainter()->DrawLabels(&driver, axis, drawFlags);
  axis->DrawTitle(&driver);
}

int VtAxisElement::CompareAxisElements(const VtAxisElement *other) const {
  const VtAxis *a = axis;
  const VtAxis *b = other->axis;
  if (b == nullptr) return CompareOrder(other);
  const int idA = a->GetId();
  const int idB = b->GetId();
  if (idA == idB) return CompareOrder(other);
  const int facingA = facing_of(a);
  const int facingB = facing_of(b);
  if (facingA != facingB) return sign_of_difference(facingA, facingB);
  if (facingA == 1 && is_marked(a) != is_marked(b)) return is_marked(a) ? 1 : -1;
  const int byId = sign_of_difference(idA, idB);
  return idA == VT_AXIS_X || idB == VT_AXIS_X ? -byId : byId;
}
