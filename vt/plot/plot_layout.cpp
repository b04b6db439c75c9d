// The plot's layout and drawing: the painter configures the plot, the
// methods compute their series, the axes take their scales and the plot
// box, and each series is laid out into the chart's elements, which the
// painter draws.
#include <cmath>

#include "data/messages.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_element.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"
#include "vt/plot/series.h"

namespace {

// Points per series of the chart's data.
int point_count(VtChartDataSource *source) {
  return source != nullptr ? source->GetCellCount() : 0;
}

void reset_stacks(const VtCollection &series, int points) {
  VtPosition at = nullptr;
  for (VtObject *o = series.GetFirst(&at); o != nullptr; o = series.GetNext(&at)) {
    static_cast<VtSeries *>(o)->ResetStack(points);
  }
}

// A rectangle of finite corners that holds something.
bool usable(const VtRect2f &r) {
  return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) &&
         std::isfinite(r.max.y) && r.Width() > 0 && r.Height() > 0;
}

}  // namespace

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

void VtChartPlot::ClearLayout(VtChart *chart) {
  chart->GetElementList()->RemoveAll();
  ClearAxisScales();
  reset_stacks(*chart->GetSeriesArray(), point_count(chart->GetDataSource()));
}

void VtChartPlot::ArrangeContent(VtRenderDriverBase &driver, const VtRect2f &content,
                                 VtChart *chart) {
  const VtArray &series = chart->GetSeriesList();
  chart->GetElementList()->RemoveAll();
  VtChartDataSource *source = chart->GetDataSource();
  if (!painter) return;
  painter->ConfigurePlot(this);
  // Categories sit on the tick marks unless a series' method puts them
  // between.
  const int points = point_count(source);
  VtPosition at = nullptr;
  for (VtObject *o = series.GetFirst(&at); o != nullptr; o = series.GetNext(&at)) {
    auto *s = static_cast<VtSeries *>(o);
    s->ResetStack(points);
    SetXAxisOnTickMarks(s->GetMethodVariant() != 0 ? 0 : -1);
  }
  if (!painter->CanDraw(chart)) return;
  LayoutSeriesData(driver, content, chart, series, source);
}

void VtChartPlot::LayoutSeriesData(VtRenderDriverBase &driver, const VtRect2f &content,
                                   VtChart *chart, const VtArray &series,
                                   VtChartDataSource *source) {
  VtChartElement *base = painter->CreateBaseElement(chart, this);
  if (base != nullptr) {
    chart->GetElementList()->AddObject(base);
    base->Release();  // the list holds the only reference now
  }
  PrepareAxes(source);
  painter->PrepareData(chart, this, source, const_cast<VtArray *>(&series));
  FinishAxisScales();
  painter->LayoutPlot(driver, content, this, chart);
  reset_stacks(series, point_count(source));
  VtPosition at = nullptr;
  for (VtObject *o = series.GetFirst(&at); o != nullptr; o = series.GetNext(&at)) {
    auto *s = static_cast<VtSeries *>(o);
    s->Draw(driver, this, chart);
    painter->LayoutSeriesLabels(this, chart, s, source);
  }
}

void VtChartPlot::Draw(VtRenderDriverBase &driver, VtChart *chart) {
  if (painter && painter->CanDraw(chart)) {
    if (!VtChart::IsInterrupted()) VtChartSection::Draw(driver, chart);
    return;
  }
  chart->AddSelection(nullptr, false);
  driver.Disable3D(-1);
  if (IsShown() != 0)
    DrawMessage(driver, chart, painter ? MSG_CHART_NOT_DRAWABLE : MSG_CHART_NO_PAINTER);
}

// The message centred in the plot rectangle, over the section's
// backdrop; in the chart's when a plot its data cannot fill has no
// rectangle of its own.
void VtChartPlot::DrawMessage(VtRenderDriverBase &driver, VtChart *chart, int message) {
  const VtRect2f rect = usable(GetRect()) ? GetRect() : chart->GetBounds();
  GetBackdropRef().Draw(driver, VtRect2iFromFloat(rect));
  VtString *text = vt_new<VtString>();
  if (text == nullptr) return;
  text->LoadMessage(message, 0);
  VtTextBlock block(50);
  block.SetText(text);
  text->Release();  // the block holds the only reference now
  block.SetJustification(2);
  block.SetAnchor(2);
  // Saturated: the corners may lie anywhere a float reaches.
  block.SetPosition(VtPoint2iFromFloat(rect.min));
  block.SetOffset(VtPoint2iFromFloat(VtPoint2f(rect.Width(), rect.Height())));
  block.Draw(driver);
}
