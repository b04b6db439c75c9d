// The legend painter: entry sizes, the grid of rows and columns, and the
// entries drawn column by column.
#include <algorithm>
#include <cmath>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/path.h"
#include "vt/plot/series.h"

VT_CONCRETE(VtChartLegendPainter)

namespace {

// How many cells of `cell` plus `gap` fit `room` plus one gap: at most
// `entries`; a cell of no positive size takes one.
uint32_t fitting_count(float room, float cell, float gap, uint32_t entries) {
  // A row of n cells has only n - 1 gaps, which is why one gap is added to the room before
  // dividing. Room 100, cell 30 and gap 10 give 110 / 40 = 2.75, so 2 cells: they take 70, a third
  // would need 110.
  const double step = static_cast<double>(cell) + gap;
  if (!(step > 0)) return 1;
  const double fit = std::trunc((static_cast<double>(room) + gap) / step);
  // Not even one cell fits. The comparison with `entries` below is made on the double, so a huge
  // quotient is never cast to uint32_t.
  if (!(fit > 0)) return 0;
  return fit >= entries ? entries : static_cast<uint32_t>(fit);
}

// A divisor of 0 answers 0, so a room that fits no cell ends as a grid of 0 by 0, which
// DrawEntries skips.
uint32_t ceiling_div(uint32_t n, uint32_t d) { return d == 0 ? 0 : (n + d - 1) / d; }

// The cell steps in `r` (moved so that larger cells centre their
// entries).
VtPoint2f fit_grid(const VtChartLegend &legend, VtRect2f *r) {
  const float g = legend.textSize.y / 2;
  const float w = legend.symbolSize.x + g + legend.textSize.x;
  // Without columns or rows the whole side is the step, which avoids a division by zero.
  VtPoint2f step(legend.columns != 0 ? r->Width() / static_cast<float>(legend.columns) : r->Width(),
                 legend.rows != 0 ? r->Height() / static_cast<float>(legend.rows) : r->Height());
  const VtPoint2f least(w + (legend.columns > 1 ? legend.GetSpacing() : 0),
                        legend.symbolSize.y + (legend.rows > 1 ? g : 0));
  // A step is never smaller than an entry with its gap, so in a narrow rectangle the grid runs
  // past the edge instead of overlapping. Otherwise the first entry moves in by half the slack:
  // width 300, 2 columns, entries 100 wide and spacing 20 give a step of 150 and a shift of 25, so
  // the entries start at 25 and 175.
  if (step.x <= least.x) {
    step.x = least.x;
  } else {
    r->min.x += (step.x - w) / 2;
  }
  if (step.y <= least.y) {
    step.y = least.y;
  } else {
    // Rows are laid from the top edge downwards, so the shift lowers max.y.
    r->max.y -= (step.y - legend.symbolSize.y) / 2;
  }
  return step;
}

}  // namespace

// The methods here keep their results in the legend, so there is nothing to take over and any
// source is accepted.
int VtChartLegendPainter::CopyFrom(const VtObject *) { return VT_OK; }

// Entry i is the i-th series of the chart's plotting order that the
// legend shows; null past the last.
VtSeries *VtChartLegendPainter::EntrySeries(VtChart *chart, int index) {
  if (chart == nullptr || index < 0) return nullptr;
  const VtArray &list = chart->GetSeriesList();
  for (int i = 0; i < list.GetSize(); i++) {
    auto *series = static_cast<VtSeries *>(list.GetAt(i));
    if (series == nullptr || series->IsLegendHidden()) continue;
    // The index counts down over shown series only. For index 1 in the list hidden, A, B, series A
    // lowers it to 0 and B is answered.
    if (index-- == 0) return series;
  }
  return nullptr;
}

void VtChartLegendPainter::CountEntries(VtRenderDriverBase &, VtChart *chart,
                                        VtChartLegend &legend) {
  uint32_t count = 0;
  while (EntrySeries(chart, static_cast<int>(count)) != nullptr) count++;
  legend.entryCount = count;
}

// VT_MISSING_PART when no shown series has this index; otherwise the series measures itself with
// the legend's font.
int VtChartLegendPainter::MeasureEntry(VtRenderDriverBase &driver, VtChart *chart,
                                       VtChartLegend &legend, int index, VtPoint2f *symbol,
                                       VtPoint2f *text) {
  VtSeries *series = EntrySeries(chart, index);
  if (series == nullptr) return VT_MISSING_PART;
  return series->MeasureLegendEntry(driver, chart, symbol, text, legend.GetFont());
}

void VtChartLegendPainter::DrawEntry(VtRenderDriverBase &driver, VtChart *chart,
                                     VtChartLegend &legend, int index, const VtRect2f &symbol,
                                     const VtRect2f &text) {
  VtSeries *series = EntrySeries(chart, index);
  if (series != nullptr) series->DrawLegendEntry(driver, chart, symbol, text, legend.GetFont());
}

// Has to run before Measure: it sets the entry count and the common cell sizes that the grid is
// built from, and clears gridValid so that Measure builds it anew. Every entry gets the largest
// symbol and the largest text found.
void VtChartLegendPainter::ComputeEntrySizes(VtRenderDriverBase &driver, VtChart *chart,
                                             VtChartLegend &legend) {
  // A legend that is not shown keeps its sizes as long as its grid is valid.
  if (legend.IsShown() == 0 && legend.gridValid != 0) return;
  CountEntries(driver, chart, legend);
  legend.symbolSize = VtPoint2f(0, 0);
  legend.textSize = VtPoint2f(0, 0);
  for (uint32_t i = 0; i < legend.entryCount; i++) {
    VtPoint2f symbol, text;
    if (MeasureEntry(driver, chart, legend, static_cast<int>(i), &symbol, &text) != VT_OK) break;
    legend.symbolSize.x = std::max(legend.symbolSize.x, symbol.x);
    legend.symbolSize.y = std::max(legend.symbolSize.y, symbol.y);
    legend.textSize.x = std::max(legend.textSize.x, text.x);
    legend.textSize.y = std::max(legend.textSize.y, text.y);
  }
  // Symbol and text share one row height. The gap between them is half of textSize.y and the gap
  // between rows half of symbolSize.y, so the two must stay equal.
  const float row = std::max(legend.symbolSize.y, legend.textSize.y);
  legend.symbolSize.y = row;
  legend.textSize.y = row;
  legend.gridValid = 0;
}

// Answers 1 with a new size, or 0 with `size` untouched when the grid is still valid.
int VtChartLegendPainter::Measure(VtRenderDriverBase &, VtChart *, VtChartLegend &legend,
                                  VtPoint2f available, VtPoint2f *size) {
  if (legend.gridValid != 0) return 0;
  const float g = legend.textSize.y / 2;
  const VtPoint2f cell(legend.symbolSize.x + g + legend.textSize.x, legend.symbolSize.y);
  const VtPoint2f gap(legend.GetSpacing(), legend.symbolSize.y / 2);
  const uint32_t n = legend.entryCount;
  uint32_t rows = 0;
  uint32_t columns = 0;
  if (n != 0 && !legend.IsVerticalPosition()) {
    columns = fitting_count(available.x, cell.x, gap.x, n);
    rows = ceiling_div(n, columns);
    // Entries fill column by column, so the columns are counted again from the rows. With 5
    // entries and room for 4 columns there are 2 rows, and 3 columns hold them as 2, 2 and 1; a
    // fourth would stay empty. The vertical case does the same for rows.
    columns = ceiling_div(n, rows);
  } else if (n != 0) {
    rows = fitting_count(available.y, cell.y, gap.y, n);
    columns = ceiling_div(n, rows);
    rows = ceiling_div(n, columns);
  }
  legend.rows = rows;
  legend.columns = columns;
  *size = VtPoint2f((cell.x + gap.x) * static_cast<float>(columns) - gap.x,
                    (cell.y + gap.y) * static_cast<float>(rows) - gap.y);
  legend.gridValid = -1;
  return 1;
}

void VtChartLegendPainter::DrawEntries(VtRenderDriverBase &driver, const VtRect2f &content,
                                       VtChart *chart, VtChartLegend &legend) {
  if (chart == nullptr || chart->GetDataGrid() == nullptr) return;
  if (legend.entryCount == 0 || legend.rows == 0 || legend.columns == 0) return;
  driver.Disable3D(-1);
  VtRect2f r = content;
  const VtPoint2f step = fit_grid(legend, &r);
  const float g = legend.textSize.y / 2;
  const float height = legend.symbolSize.y;
  uint32_t next = 0;
  float left = r.min.x;
  // Both loops also stop at the entry count, since the last column may be only partly filled.
  for (uint32_t column = 0; column < legend.columns && next < legend.entryCount; column++) {
    float top = r.max.y;
    for (uint32_t row = 0; row < legend.rows && next < legend.entryCount; row++) {
      const float textLeft = left + legend.symbolSize.x + g;
      const VtRect2f symbol(VtPoint2f(left, top),
                            VtPoint2f(left + legend.symbolSize.x, top - height));
      const VtRect2f text(VtPoint2f(textLeft, top),
                          VtPoint2f(textLeft + legend.textSize.x, top - height));
      DrawEntry(driver, chart, legend, static_cast<int>(next++), symbol, text);
      top -= step.y;
    }
    left += step.x;
  }
}

// The centre of the series' legend key, in window pixels, when it lies
// in the legend's content.
void VtChartLegendPainter::GetEntryPoint(VtRenderDriverBase &driver, VtChart *chart,
                                         VtChartLegend &legend, VtSeries *series, VtPath2i *path) {
  if (legend.IsShown() == 0 || legend.rows == 0 || series == nullptr) return;
  int index = 0;
  VtSeries *entry = nullptr;
  while ((entry = EntrySeries(chart, index)) != nullptr && entry != series) index++;
  // A series that is hidden from the legend or not in this chart has no key to point at.
  if (entry == nullptr) return;
  const VtRect2f content = legend.GetContentRect(driver);
  VtRect2f r = content;
  const VtPoint2f step = fit_grid(legend, &r);
  // Inverts the column by column order of DrawEntries and must change with it: with 3 rows, index
  // 4 is column 1, row 1.
  const auto column = static_cast<float>(static_cast<uint32_t>(index) / legend.rows);
  const auto row = static_cast<float>(static_cast<uint32_t>(index) % legend.rows);
  const VtPoint2f centre(r.min.x + legend.symbolSize.x / 2 + column * step.x,
                         r.max.y - legend.symbolSize.y / 2 - row * step.y);
  // Tested against the untouched content, not `r`, because fit_grid moves `r` and the grid can run
  // past the content.
  if (centre.x < content.min.x || centre.x > content.max.x || centre.y < content.min.y ||
      centre.y > content.max.y)
    return;
  const VtPoint2f at = driver.TransformPoint2(centre);
  path->AddPoint(VtPoint2f(std::trunc(at.x), std::trunc(at.y)));
}
