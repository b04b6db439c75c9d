// The plot's attachment, defaults, layout and drawing.
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"

VtSelection *VtChartPlot::CreateSelection() { return nullptr; }

void VtChartPlot::DrawContents(VtRenderDriverBase &driver, const VtRect2f &content,
                               VtChart *chart) {
  if (VtChart::IsInterrupted() || !painter) return;
  painter->DrawElements(driver, content, this, chart);
}

void VtChartPlot::DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &content) {
  if (VtChart::IsInterrupted() || !painter) return;
  painter->DrawBackdrop(driver, content, this);
}

void VtChartPlot::DrawOverlay(VtRenderDriverBase &driver, const VtRect2f &content) {
  if (VtChart::IsInterrupted() || !painter) return;
  painter->DrawOverlay(driver, content, this);
}

void VtChartPlot::ClearLayout(VtChart *) {}

void VtChartPlot::ArrangeContent(VtRenderDriverBase &, const VtRect2f &, VtChart *) {}

void VtChartPlot::Draw(VtRenderDriverBase &driver, VtChart *chart) {
  VtChartSection::Draw(driver, chart);
}

int VtChartPlot::SetDefaults() {
  int status = VtChartSection::SetDefaults();
  if (status == VT_OK && painter) status = painter->ConfigurePlot(this);
  if (status != VT_OK) return status;
  ResetOptions();
  light.Assign(VtLight3());
  return VT_OK;
}

int VtChartPlot::AttachToChart(VtChart *) { return VT_OK; }

VtAxis *VtChartPlot::GetAxis(int) const { return nullptr; }
VtAxis *VtChartPlot::GetXAxis() const { return nullptr; }
VtAxis *VtChartPlot::GetYAxis() const { return nullptr; }
VtAxis *VtChartPlot::GetSecondYAxis() const { return nullptr; }
VtAxis *VtChartPlot::GetZAxis() const { return nullptr; }
void VtChartPlot::SetAxisScaleType(int, int) {}
float VtChartPlot::GetPointDepth(VtAxis *, VtPoint3f) const { return 0; }
int VtChartPlot::ReadAxes(VtArchive &archive) {
  for (VtObjectRef *axis : {&xAxis, &yAxis, &secondYAxis, &zAxis}) archive >> *axis;
  return archive.GetStatus();
}
void VtChartPlot::WriteAxes(VtArchive &archive) {
  for (const VtObjectRef *axis : {&xAxis, &yAxis, &secondYAxis, &zAxis}) {
    archive.WriteObject(axis->Get());
  }
}
