/*
 * Orders the data elements of a chart, links them into stacks and draws them. LinkToStack hangs
 * the elements of the series below under the new element and takes away their stack top mark. From
 * then on Draw gives each element its own shape, while lines and labels come from the top element,
 * which walks down its children. BeginClip and EndClip bracket the drawing and must be paired,
 * since they keep the driver's former state in the element.
 */
#include "vt/plot/data_element.h"

#include <algorithm>

#include "vt/base/array.h"
#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/btree.h"
#include "vt/plot/plot.h"

VT_CONCRETE(VtDataElement)

namespace {

// Casting the difference to int would turn 0.4 into 0 and make two distinct depths look equal.
int sign_of(float d) { return d < 0.0f ? -1 : (d > 0.0f ? 1 : 0); }

// Unsigned numbers are compared, not subtracted, because a negative difference would wrap to a
// large positive one.
int sign_of(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Either index stands for the whole series, or both name one point.
bool points_match(int a, int b) { return a < 0 || b < 0 || a == b; }

}  // namespace

VtDataElement::VtDataElement() : VtChartElement(0.0f) {}

VtDataElement::VtDataElement(VtChartDataSource *source, VtSeries *owner, int point, float depth,
                             float order)
    : VtChartElement(order), pointIndex(point), seriesDepth(depth) {
  dataSource.Assign(source);
  series.Assign(owner);
}

int VtDataElement::Compare(const VtObject *other) const {
  if (other == nullptr || !other->IsKindOf(&VtChartElement::classInfo)) {
    return CompareClasses(other);
  }
  // The axis element holds the rule for this pair; negating its answer keeps both directions of
  // the comparison consistent.
  if (other->IsA(&VtAxisElement::classInfo)) return -other->Compare(this);
  if (other->IsA(&VtBaseElement::classInfo)) return 1;
  if (other->IsA(&VtDataElement::classInfo)) {
    return CompareDepth(static_cast<const VtDataElement *>(other));
  }
  return CompareClasses(other);
}

int VtDataElement::CompareDepth(const VtDataElement *other) const {
  if (other == this) return 0;
  // The operands are swapped to put the deeper row first: depth 2 against another's 5 gives 3, so
  // 1, and this element sorts after the other.
  int order = sign_of(other->seriesDepth - seriesDepth);
  if (order == 0 && pointIndex >= 0 && other->pointIndex >= 0) {
    order = sign_of(other->GetOrderValue() - GetOrderValue());
  }
  // Here the operands are in plain order, so the lower stack level draws first and the higher one
  // covers it.
  if (order == 0) order = sign_of(static_cast<float>(GetStackOrder() - other->GetStackOrder()));
  if (order == 0 && series && other->series) {
    order = sign_of(static_cast<float>(other->series->GetPosition() - series->GetPosition()));
  }
  return order != 0 ? order : sign_of(GetCreationNumber(), other->GetCreationNumber());
}

bool VtDataElement::HasVisibleSeries() const { return series && !series->IsHidden(); }

// The shape draws under its point's tag, so that a pick finds it; a
// shape of the whole series names the point whose vertex is nearest.
void VtDataElement::Draw(VtRenderDriverBase &driver, int labelMode) {
  // A hidden series skips only its own shape; the element may still be the top of a stack whose
  // other members need their lines and labels.
  if (HasVisibleSeries()) {
    VtChPointTag tag;
    tag.dataSource = dataSource.Get();
    tag.pointIndex = pointIndex;
    tag.vertices = GetPickVertices();
    // The transform is fetched only along with vertices, as it serves to map them to device pixels
    // for the nearest point search.
    if (tag.vertices != nullptr) tag.transform = GetPickTransform(driver);
    series->BeginPick(driver, &tag);
    DrawShape(driver);
    vt_end_item(driver, &tag);
  }
  // A lower member stops here, since its top element draws its lines and labels; going on would
  // draw them twice.
  if (isStackTop == 0) return;
  DrawStackLines(driver);
  DrawStackLabels(driver, -1, labelMode);
}

// Labels drawn after every shape map plot units through the plot's view,
// as the shapes did, but unclipped: a label may stand past the axes.
void VtDataElement::DrawLabels(VtRenderDriverBase &driver, int pass, int labelMode) {
  if (isStackTop == 0) return;
  const int wasOn = driver.Enable3D(0);
  DrawStackLabels(driver, pass, labelMode);
  // The view is given up only if this call took it up, so a caller that already had it on keeps
  // it.
  if (wasOn == 0) driver.Disable3D(0);
}

void VtDataElement::DrawStackLines(VtRenderDriverBase &driver) {
  VtPosition at = nullptr;
  for (VtObject *o = stackedElements.GetFirst(&at); o != nullptr;
       o = stackedElements.GetNext(&at)) {
    // Children come first, so the lines of lower series lie beneath those of the series stacked on
    // them.
    static_cast<VtDataElement *>(o)->DrawStackLines(driver);
  }
  if (HasVisibleSeries()) DrawLines(driver);
}

void VtDataElement::DrawStackLabels(VtRenderDriverBase &driver, int pass, int labelMode) {
  VtPosition at = nullptr;
  for (VtObject *o = stackedElements.GetFirst(&at); o != nullptr;
       o = stackedElements.GetNext(&at)) {
    static_cast<VtDataElement *>(o)->DrawStackLabels(driver, pass, labelMode);
  }
  // The pass is checked at each node, because members of one stack may ask for different passes.
  if (HasVisibleSeries() && labelPass == pass) DrawLabel(driver, labelMode);
}

int VtDataElement::BeginClip(VtRenderDriverBase &driver, VtChartPlot *plot) {
  // Plot units reach the device through the plot's view, which the
  // element takes up while it draws, as the axis elements do.
  was3d = driver.Enable3D(0);
  const VtAxis *y = plot != nullptr ? plot->GetYAxis() : nullptr;
  const VtAxis *x = plot != nullptr ? plot->GetXAxis() : nullptr;
  clipped = plot != nullptr && !plot->Is3D() && x != nullptr && y != nullptr ? -1 : 0;
  if (clipped == 0) return VT_OK;
  const bool upright = y->GetDirection() == 1;
  // When Y does not run upright the axes trade places, and the Y axis gives the clip's horizontal
  // extent.
  const VtAxis *across = upright ? x : y;
  const VtAxis *up = upright ? y : x;
  const VtPoint2f a(across->GetOffset(), up->GetOffset());
  const VtPoint2f b(across->GetEndPosition(), up->GetEndPosition());
  // A reversed axis ends below its start; the clip is the same rectangle.
  const VtRect2f clip(VtPoint2f(std::min(a.x, b.x), std::min(a.y, b.y)),
                      VtPoint2f(std::max(a.x, b.x), std::max(a.y, b.y)));
  // EndClip leaves this rectangle alone, so it still bounds the labels that DrawLabels draws after
  // the clip is popped.
  labelClip = clip;
  const int status = driver.PushClipRectF(clip);
  if (status != VT_OK) {
    // Cleared before EndClip, which would otherwise pop a clip that was never pushed; the call
    // then only restores the view state.
    clipped = 0;
    EndClip(driver, plot);
  }
  return status;
}

void VtDataElement::EndClip(VtRenderDriverBase &driver, VtChartPlot *) {
  // Undoes BeginClip in reverse order: the clip goes first, then the view if it was off before.
  if (clipped != 0) driver.PopClip();
  clipped = 0;
  if (was3d == 0) driver.Disable3D(0);
}

VtTransform3 VtDataElement::GetPickTransform(VtRenderDriverBase &driver) {
  VtViewTransform3 *view = driver.GetViewTransform();
  return view != nullptr ? view->GetFull() : VtTransform3();
}

// Empty defaults let a kind of element override just what it has; a bubble, for one, has a shape
// and a label but no lines.
void VtDataElement::DrawShape(VtRenderDriverBase &) {}
void VtDataElement::DrawLines(VtRenderDriverBase &) {}
void VtDataElement::DrawLabel(VtRenderDriverBase &, int) {}
void VtDataElement::DrawMarkers(VtRenderDriverBase &) {}

// IsStacked gives a level here, not a yes or no; an element without a series counts as level 0.
int VtDataElement::GetStackOrder() const { return series ? series->IsStacked() : 0; }

bool VtDataElement::GetBasePoint(int point, VtPoint2f *out) const {
  VtPosition at = nullptr;
  const VtDataElement *chosen = nullptr;
  for (VtObject *o = stackedElements.GetFirst(&at); o != nullptr;
       o = stackedElements.GetNext(&at)) {
    auto *child = static_cast<const VtDataElement *>(o);
    if (chosen == nullptr) chosen = child;
    // An element of one point was linked only to children that match it, so the first will do. One
    // for a whole series must search: over bars 0, 1 and 2, asking for point 2 passes two children
    // and takes the third.
    if (pointIndex >= 0) break;
    if (child->pointIndex == -1 || child->pointIndex == point) {
      chosen = child;
      break;
    }
  }
  return chosen != nullptr && chosen->GetTopPoint(point, out);
}

bool VtDataElement::GetTopPoint(int, VtPoint2f *) const { return false; }

void VtDataElement::AddHandles(VtRenderDriverBase &, int, VtPath2i *) {}

bool VtDataElement::HitTest(VtRenderDriverBase &, int, int, int *, int) { return false; }

const VtSeries *VtDataElement::FindSeriesBelow(const VtSeries *series, const VtArray &list,
                                               int *shared) {
  *shared = 0;
  // Level 0 is the bottom of a stack, so nothing can lie below it and `*shared` stays 0 even if
  // others stand above.
  if (series == nullptr || !series->IsInStack() || series->IsStacked() <= 0) return nullptr;
  const int level = series->IsStacked();
  const VtSeries *below = nullptr;
  VtPosition at = nullptr;
  for (VtObject *o = list.GetFirst(&at); o != nullptr; o = list.GetNext(&at)) {
    const auto *other = static_cast<const VtSeries *>(o);
    if (other == series || other->IsHidden() || !other->IsInStack() ||
        other->GetPosition() != series->GetPosition()) {
      continue;
    }
    *shared = -1;
    const int otherLevel = other->IsStacked();
    // Picks the nearest lower level: with 0, 1 and 3 at one position, level 3 rests on 1, or on 0
    // when 1 is hidden. Of equal levels the first listed wins.
    if (otherLevel < level && (below == nullptr || otherLevel > below->IsStacked())) below = other;
  }
  return below;
}

int VtDataElement::LinkToStack(const VtArray &list, const VtBtree &elements) {
  int shared = 0;
  const VtSeries *below = FindSeriesBelow(series.Get(), list, &shared);
  isStacked = shared;
  if (below == nullptr) return 0;
  VtPosition at = nullptr;
  for (VtObject *o = elements.GetFirst(&at); o != nullptr; o = elements.GetNext(&at)) {
    // The list also holds other kinds of chart element, so this test must precede the cast.
    if (!o->IsA(&VtDataElement::classInfo)) continue;
    auto *element = static_cast<VtDataElement *>(o);
    // Only elements already in the list are found, so the series below has to be laid out before
    // this one. An index of -1 on either side matches any point.
    if (element->series.Get() != below || !points_match(element->pointIndex, pointIndex)) continue;
    LinkToStackBelow(shared, element);
  }
  return -1;
}

void VtDataElement::LinkToStackBelow(int shared, VtDataElement *child) {
  isStacked = shared;
  // If the child cannot be added it stays a stack top and goes on drawing its own lines and
  // labels, which no parent would do for it.
  if (child == nullptr || stackedElements.AddObject(child) != VT_OK) return;
  child->isStackTop = 0;
  // The lowest member gets no share from FindSeriesBelow, so it is marked as stacked here, by the
  // element that adopts it.
  child->isStacked = -1;
}
