/*
 * Keeps one pie object per pie of the source and gives them radii that compare correctly.
 * LayoutPies matches the number of pies to the source, lets each one lay itself out, then reduces
 * all radii to a common scale and records the vertical extents they share. Lookups, bounds and
 * DrawPies rely on the result of the latest layout.
 */
#include "vt/plot/pie_set.h"

#include <algorithm>
#include <cmath>

#include "vt/base/status.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"

namespace {

// The smallest radius a pie keeps its labels at.
constexpr float kLabelledRadius = 60.0f;

}  // namespace

// Existing pies are reused, and only the difference is added or removed at the end.
int VtPieSet::SetPieCount(const VtPieSource &source) {
  const int count = source.GetPieCount();
  while (pies.GetSize() > count) pies.RemoveAtIndex(pies.GetSize() - 1, nullptr);
  while (pies.GetSize() < count) {
    VtPie2D *pie = source.NewPie();
    if (pie == nullptr || pies.AddObject(pie) != VT_OK) {
      // On failure this reference is dropped and the set emptied, so no partly filled set remains.
      if (pie != nullptr) pie->Release();
      pies.RemoveAll();
      return VT_NO_MEMORY;
    }
    pie->Release();  // the array holds it
  }
  return VT_OK;
}

VtPie2D *VtPieSet::GetPie(int index) const {
  // A single pie sits at position 0 whatever row it shows, so the index is ignored in that case.
  const int at = singlePie >= 0 ? 0 : index;
  if (at < 0 || at >= pies.GetSize()) return nullptr;
  return static_cast<VtPie2D *>(pies.GetAt(at));
}

VtPoint2f VtPieSet::GetPieRadius(int index) const {
  const VtPie2D *pie = GetPie(index);
  // Without a pie the radius is a fixed non-zero value, so callers can still divide by it.
  return pie != nullptr ? VtPoint2f(pie->GetRadius(), pie->GetRadius()) : VtPoint2f(720, 720);
}

int VtPieSet::GetPieIndexAt(int index) const {
  const VtPie2D *pie = GetPie(index);
  return pie != nullptr ? pie->GetPieIndex() : index;
}

VtSlice *VtPieSet::FindSlice(const VtSeries *series, int index) const {
  const VtPie2D *pie = GetPie(index);
  return pie != nullptr ? pie->FindSlice(series) : nullptr;
}

VtRect2f VtPieSet::GetPieBounds(int index, int aligned) const {
  const VtPie2D *pie = GetPie(index);
  if (pie == nullptr) return VtRect2f();
  VtRect2f bounds = pie->GetBounds();
  // Aligned bounds keep the pie's width and centre but take the height range of the whole set;
  // belowExtent is zero or negative.
  if (aligned != 0) {
    const float centre = (bounds.min.y + bounds.max.y) / 2;
    bounds.min.y = centre + belowExtent;
    bounds.max.y = centre + aboveExtent;
  }
  return bounds;
}

// Sizes 100 and 25 scaled by area have shares 1 and 0.5. If the pies fit radii 500 and 200, the
// scale starts at 500, but the second pie would need 250, so it drops to 200 / 0.5 = 400 and the
// final radii are 400 and 200. A retry without labels passes -1, which can't trigger another
// retry.
int VtPieSet::LayoutPies(VtRenderDriverBase *driver, VtChartPlot *plot, const VtPieSource &source,
                         int labelsOff) {
  int status = SetPieCount(source);
  if (status != VT_OK) return status;
  singlePie = plot->GetPieIndex();
  float largest = 0;  // S: the largest size value
  float scale = 0;    // R: the radius of the pie that has it
  for (int i = 0; i < pies.GetSize(); i++) {
    VtPie2D *pie = static_cast<VtPie2D *>(pies.GetAt(i));
    pie->SetLabelsOff(labelsOff);
    if (pie->Layout(driver, plot, source, singlePie >= 0 ? singlePie : i) != VT_OK)
      status = VT_NOT_DRAWN;
    // The first pie always seeds the maximum, so sizes below 0 are handled too.
    if (i == 0 || pie->GetSizeValue() > largest) {
      largest = pie->GetSizeValue();
      scale = pie->GetRadius();
    }
  }
  // Each pie's share of the largest; pies whose values total 0 (S of 0
  // or less) share equally instead of dividing by it.
  auto share = [&](const VtPie2D *pie) {
    if (!(largest > 0)) return 1.0f;
    const float f = pie->GetSizeValue() / largest;
    // The square root makes the area, not the radius, proportional to the size value.
    return plot->GetSizeByWidth() == 0 ? std::sqrt(f) : f;
  };
  for (int i = 0; i < pies.GetSize(); i++) {
    const VtPie2D *pie = static_cast<VtPie2D *>(pies.GetAt(i));
    const float f = share(pie);
    // Pies without slices or with a share of 0 put no limit on the scale, which also avoids
    // dividing by zero.
    if (pie->GetSlices().GetCount() > 0 && f > 0 && pie->GetRadius() < scale * f) {
      scale = pie->GetRadius() / f;
    }
  }
  belowExtent = aboveExtent = 0;
  bool small = false;
  for (int i = 0; i < pies.GetSize(); i++) {
    VtPie2D *pie = static_cast<VtPie2D *>(pies.GetAt(i));
    if (pie->GetSlices().GetCount() == 0) continue;
    pie->SetRadius(scale * share(pie));
    small = small || pie->GetRadius() < kLabelledRadius;
    float below = 0;
    float above = 0;
    pie->GetVerticalExtents(plot, &below, &above);
    // Both extents start at 0, so the shared range always includes the pie's centre.
    belowExtent = std::min(belowExtent, below);
    aboveExtent = std::max(aboveExtent, above);
  }
  // Labels that leave a pie too small give way to the pies.
  if (labelsOff == 0 && small) return LayoutPies(driver, plot, source, -1);
  return status;
}

int VtPieSet::DrawPies(VtRenderDriverBase &driver, VtChartPlot *plot) {
  driver.Disable3D(-1);
  for (int i = 0; i < pies.GetSize(); i++)
    static_cast<VtPie2D *>(pies.GetAt(i))->Draw(driver, plot);
  return VT_OK;
}
