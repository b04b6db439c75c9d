// The tick lines, scale labels and titles an axis queues when its labels
// go into the 3D scene.
#include "vt/chart/axis.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_element.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"

// The records are static members, so each class needs its one definition outside the class.
VtClassInfo VtAxisLineElement::nameRecord;
VtClassInfo VtAxisLabelElement::nameRecord;
VtClassInfo VtAxisTitleElement::nameRecord;

// The box only carries the line's two ends: Draw runs from min to max, so neither needs to be the
// smaller corner.
VtAxisLineElement::VtAxisLineElement(VtAxis *axis, const VtBox3f &line, float order)
    : VtAxisElement(axis, 0, order), segment(line) {}

void VtAxisLineElement::Draw(VtRenderDriverBase &driver, int) {
  if (GetAxis() == nullptr) return;
  VtChItemTag tag(GetAxis()->GetAxisSelection(), VT_TAG_AXIS_TICKS);
  // The tag is declared before the scope that gets its address, so it is destroyed after it.
  VtItemScope item(driver, &tag);
  driver.DrawLine3D(segment.min, segment.max, GetAxis()->GetLinePen());
}

// The value link or text is taken from the scale block now, because Draw runs later and puts it
// back into the block found under the same index.
VtAxisLabelElement::VtAxisLabelElement(VtAxis *axis, int index, VtPoint3f at, int x, int y,
                                       float order)
    : VtAxisElement(axis, 0, order), labelIndex(index), anchor(at), planeX(x), planeY(y) {
  const VtAxisScaleBlock *block = axis != nullptr ? axis->GetScaleLabel(index) : nullptr;
  if (block == nullptr) return;
  // A value block makes its text from the value.
  measureLink.Assign(block->GetValue());
  if (!measureLink) labelText.Assign(block->GetText());
}

// The anchor goes into the pushed plane, so the block itself sits at (0, 0).
void VtAxisLabelElement::DrawAnchored(VtRenderDriverBase &driver, VtTextBlock &block) const {
  const VtViewTransform3 *view = driver.GetViewTransform();
  const int oblique = view != nullptr && view->GetProjection() == VT_PROJECTION_OBLIQUE ? 1 : 0;
  VtTransform3 plane;
  plane.SetOrientation(anchor, planeX, planeY, oblique);
  // A nonzero answer ends the drawing before PopTransform, which keeps pushes and pops paired.
  if (driver.PushTransform(plane, 6) != 0) return;
  block.SetAutoPlacement(-1);
  block.SetPosition(VtPoint2i(0, 0));
  block.Draw(driver);
  driver.PopTransform();
}

void VtAxisLabelElement::Draw(VtRenderDriverBase &driver, int) {
  VtAxisScaleBlock *block = GetAxis() != nullptr ? GetAxis()->GetScaleLabel(labelIndex) : nullptr;
  if (block == nullptr) return;
  VtChAxisLabelTag tag(GetAxis()->GetLabelSelection(), labelIndex);
  VtItemScope item(driver, &tag);
  if (measureLink) {
    block->SetValue(measureLink.Get());
  } else {
    block->SetText(labelText.Get());
  }
  const int orientation = block->GetOrientation();
  // With the flag set, an orientation of 2 is drawn as 0 and put back to 2 below; 1 is drawn
  // unchanged.
  if (block->GetLabelFlag() != 0 && orientation != 1) block->SetOrientation(0);
  DrawAnchored(driver, *block);
  block->SetOrientation(orientation);
}

VtAxisTitleElement::VtAxisTitleElement(VtAxis *axis, VtPoint3f at, int x, int y)
    : VtAxisLabelElement(axis, -1, at, x, y, 0.0f) {}

void VtAxisTitleElement::Draw(VtRenderDriverBase &driver, int) {
  if (GetAxis() == nullptr) return;
  // The code the title's selection was made with, as on the flat title.
  VtChItemTag tag(GetAxis()->GetTitleSelection(), VT_TAG_AXIS_TITLE);
  VtItemScope item(driver, &tag);
  DrawAnchored(driver, GetAxis()->GetTitle());
}

// Takes over the caller's reference. With no chart the element is still released, so the caller
// must not use the pointer afterwards.
void vt_chart_queue_element(VtChart *chart, VtChartElement *element) {
  if (element == nullptr) return;
  if (chart != nullptr) chart->GetElementList()->AddObject(element);
  element->Release();  // the list holds the only reference now
}
