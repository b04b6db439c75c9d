#include "vt/plot/pie_set.h"

#include <cmath>

#include "vt/base/status.h"
#include "vt/plot/plot.h"

int VtPieSet::SetPieCount(const VtPieSource &source) {
  const int count = source.GetPieCount();
  while (pies.GetSize() > count) pies.RemoveAtIndex(pies.GetSize() - 1, nullptr);
  while (pies.GetSize() < count) {
    VtPie2D *pie = source.NewPie();
    if (pie == nullptr || pies.AddObject(pie) != VT_OK) {
      if (pie != nullptr) pie->Release();
      pies.RemoveAll();
      return VT_NO_MEMORY;
    }
    pie->Release();  // the array holds it
  }
  return VT_OK;
}

VtPie2D *VtPieSet::GetPie(int index) const {
  const int at = singlePie >= 0 ? 0 : index;
  if (at < 0 || at >= pies.GetSize()) return nullptr;
  return static_cast<VtPie2D *>(pies.GetAt(at));
}

VtPoint2f VtPieSet::GetPieRadius(int index) const {
  const VtPie2D *pie = GetPie(index);
  return pie != nullptr ? VtPoint2f(pie->GetRadius(), pie->GetRadius()) : VtPoint2f(720, 720);
}

int VtPieSet::LayoutPies(VtChartPlot *plot, const VtPieSource &source) {
  int status = SetPieCount(source);
  if (status != VT_OK) return status;
  singlePie = plot->GetPieIndex();
  float largest = 0;  // S: the largest size value
  float scale = 0;    // R: the radius of the pie that has it
  for (int i = 0; i < pies.GetSize(); i++) {
    VtPie2D *pie = static_cast<VtPie2D *>(pies.GetAt(i));
    if (pie->Layout(plot, source, singlePie >= 0 ? singlePie : i) != VT_OK) status = VT_NOT_DRAWN;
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
    return plot->GetSizeByWidth() == 0 ? std::sqrt(f) : f;
  };
  for (int i = 0; i < pies.GetSize(); i++) {
    const VtPie2D *pie = static_cast<VtPie2D *>(pies.GetAt(i));
    const float f = share(pie);
    if (pie->GetSlices().GetCount() > 0 && f > 0 && pie->GetRadius() < scale * f) {
      scale = pie->GetRadius() / f;
    }
  }
  for (int i = 0; i < pies.GetSize(); i++) {
    VtPie2D *pie = static_cast<VtPie2D *>(pies.GetAt(i));
    if (pie->GetSlices().GetCount() > 0) pie->SetRadius(scale * share(pie));
  }
  return status;
}

int VtPieSet::DrawPies(VtRenderDriverBase &driver) {
  for (int i = 0; i < pies.GetSize(); i++) static_cast<VtPie2D *>(pies.GetAt(i))->Draw(driver);
  return VT_OK;
}
