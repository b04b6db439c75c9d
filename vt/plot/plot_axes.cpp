// The plot's four axes. The axis model is not built yet: the plot holds
// no axes and every axis step of the layout passes.
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"

VtAxis *VtChartPlot::GetAxis(int) const { return nullptr; }
VtAxis *VtChartPlot::GetXAxis() const { return nullptr; }
VtAxis *VtChartPlot::GetYAxis() const { return nullptr; }
VtAxis *VtChartPlot::GetSecondYAxis() const { return nullptr; }
VtAxis *VtChartPlot::GetZAxis() const { return nullptr; }

int VtChartPlot::AttachToChart(VtChart *) { return VT_OK; }

int VtChartPlot::SetDefaults() {
  const int status = VtChartSection::SetDefaults();
  if (status != VT_OK) return status;
  const int configured = painter ? painter->ConfigurePlot(this) : VT_OK;
  if (configured != VT_OK) return configured;
  ResetOptions();
  light.Assign(VtLight3());
  return VT_OK;
}

void VtChartPlot::SetAxisScaleType(int, int) {}

void VtChartPlot::WriteAxes(VtArchive &archive) {
  for (int i = 0; i < 4; i++) archive.WriteObject(nullptr);
}

int VtChartPlot::ReadAxes(VtArchive &archive) {
  for (VtObjectRef *axis : {&xAxis, &yAxis, &secondYAxis, &zAxis}) archive >> *axis;
  return archive.GetStatus();
}

void VtChartPlot::ClearAxisScales() {}
void VtChartPlot::SetXAxisOnTickMarks(int) {}
void VtChartPlot::PrepareAxes(VtChartDataSource *) {}
void VtChartPlot::FinishAxisScales() {}
