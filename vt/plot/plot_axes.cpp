// The plot's four axes: made and attached with the plot, reset with its
// defaults, stored with it, and given their scales at every layout.
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"

namespace {

// The axes in the order the plot makes, attaches and stores them, with
// their ids.
constexpr int kAxisIds[4] = {1, 3, 4, 2};

}  // namespace

VtAxis *VtChartPlot::GetAxis(int id) const {
  switch (id) {
    case 1:
      return xAxis.Get();
    case 2:
      return zAxis.Get();
    case 3:
      return yAxis.Get();
    case 4:
      return secondYAxis.Get();
    default:
      return nullptr;
  }
}

VtAxis *VtChartPlot::GetXAxis() const { return xAxis.Get(); }

VtAxis *VtChartPlot::GetYAxis() const { return yAxis.Get(); }

VtAxis *VtChartPlot::GetSecondYAxis() const { return secondYAxis.Get(); }

VtAxis *VtChartPlot::GetZAxis() const { return zAxis.Get(); }

int VtChartPlot::AttachToChart(VtChart *chart) {
  VtRef<VtAxis> *axes[4] = {&xAxis, &yAxis, &secondYAxis, &zAxis};
  for (VtRef<VtAxis> *axis : axes) {
    if (axis->Get() != nullptr) continue;
    VtAxis *made = vt_new<VtAxis>();
    if (made == nullptr) return VT_NO_MEMORY;
    axis->Adopt(made);
  }
  for (int i = 0; i < 4; i++) {
    axes[i]->Get()->Attach(chart, kAxisIds[i]);
    if (chart != nullptr) chart->Attach(axes[i]->Get());
  }
  return surfaceDesc.CreateOwnAxisScale();
}

int VtChartPlot::SetDefaults() {
  const int status = VtChartSection::SetDefaults();
  if (status != VT_OK) return status;
  for (VtAxis *axis : {GetXAxis(), GetYAxis(), GetSecondYAxis(), GetZAxis()}) {
    if (axis != nullptr) axis->Reset();
  }
  const int configured = painter ? painter->ConfigurePlot(this) : VT_OK;
  if (configured != VT_OK) return configured;
  ResetOptions();
  light.Assign(VtLight3());
  surfaceDesc.Reset(this);
  return VT_OK;
}

void VtChartPlot::SetAxisScaleType(int axisId, int type) {
  VtAxis *axis = GetAxis(axisId);
  if (axis == nullptr || type < 0 || type > 2) return;
  if (axis->SetScaleType(type) != 0 && painter) painter->ConfigurePlot(this);
}

void VtChartPlot::WriteAxes(VtArchive &archive) {
  for (VtAxis *axis : {GetXAxis(), GetYAxis(), GetSecondYAxis(), GetZAxis()}) {
    archive.WriteObject(axis);
  }
}

int VtChartPlot::ReadAxes(VtArchive &archive) {
  for (VtRef<VtAxis> *axis : {&xAxis, &yAxis, &secondYAxis, &zAxis}) {
    VtAxis::ReadRef(archive, *axis);
  }
  return archive.GetStatus();
}

void VtChartPlot::ClearAxisScales() {
  for (VtAxis *axis : {GetXAxis(), GetYAxis(), GetSecondYAxis(), GetZAxis()}) {
    if (axis != nullptr) axis->InvalidateScale();
  }
}

void VtChartPlot::SetXAxisOnTickMarks(int flag) {
  if (xAxis) xAxis->SetOnTickMarksAllowed(flag);
}

void VtChartPlot::PrepareAxes(VtChartDataSource *source) {
  ClearAxisScales();
  for (VtAxis *axis : {GetXAxis(), GetYAxis(), GetSecondYAxis(), GetZAxis()}) {
    if (axis != nullptr) axis->UpdateFromData(source);
  }
}

// The second value axis shares the value axis's scale, or the other way
// round when it has data of its own; then each axis takes in zero where
// its painter set it to.
void VtChartPlot::FinishAxisScales() {
  VtAxis *value = GetYAxis();
  VtAxis *second = GetSecondYAxis();
  if (value != nullptr && second != nullptr && second->LinkScaleFrom(value) == 0) {
    value->LinkScaleFrom(second);
  }
  for (VtAxis *axis : {GetXAxis(), GetYAxis(), GetSecondYAxis(), GetZAxis()}) {
    if (axis != nullptr) axis->ApplyIncludeZero(axis->GetIncludeZero());
  }
}
