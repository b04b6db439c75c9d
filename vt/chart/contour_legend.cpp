/*
 * Fills the legend from the plot's surface description instead of the chart's series. The line
 * painter makes one entry per contour level, a line in the level's pen beside its label or value.
 * The band painter reuses that text and count but draws one continuous strip of coloured bands,
 * placed by a scale interval made for the level axis. ResetTextBlocks has to run before entries
 * are measured or drawn, as it finds the axis and prepares the text blocks. The legend's gridValid
 * decides whether the band painter's Measure computes at all.
 */
#include "vt/chart/contour_legend.h"

#include <algorithm>
#include <cmath>

#include "vt/base/numbers.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/scale_interval.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"
#include "vt/plot/surface_desc.h"

VT_CONCRETE(VtCLineLegendPainter)
VT_CONCRETE(VtCBandLegendPainter)

namespace {

// The text drivers' alignment codes: centred above the point, turned
// text centred beside it, and from the point.
constexpr int kCentredAbove = 129;
constexpr int kTurnedBeside = 34;
constexpr int kFromPoint = 0;

// n / d truncated; 0 when nothing fits a cell of no size.
int whole(double n, double d) { return d > 0 ? static_cast<int>(std::trunc(n / d)) : 0; }

// Also covers a null block, which EntryText returns when it cannot make a value.
bool has_text(const VtTextBlock *block) {
  const VtString *text = block != nullptr ? block->GetText() : nullptr;
  return text != nullptr && text->GetText()[0] != '\0';
}

}  // namespace

VtCLineLegendPainter::VtCLineLegendPainter() : textBlock(50) {}

// Null without a chart or a plot; the callers test for it. The description belongs to the plot.
VtSurfaceDesc *VtCLineLegendPainter::SurfaceOf(VtChart *chart) const {
  VtChartPlot *plot = chart != nullptr ? chart->GetPlot() : nullptr;
  return plot != nullptr ? &plot->GetSurfaceDesc() : nullptr;
}

void VtCLineLegendPainter::ResetTextBlocks(VtChart *chart) {
  VtSurfaceDesc *desc = SurfaceOf(chart);
  levelAxis = desc != nullptr ? desc->ChooseLevelAxis(chart != nullptr ? chart->GetPlot() : nullptr)
                              : nullptr;
  // Both blocks get the same settings because EntryText may hand out either one. The cast gives
  // the list a single element type.
  for (VtTextBlock *block : {&textBlock, static_cast<VtTextBlock *>(&valueBlock)}) {
    block->SetAutoPlacement(-1);
    block->SetBackdrop(nullptr);
    block->SetJustification(0);
    block->SetOrientation(0);
    if (chart != nullptr) block->SetMeasureOption(chart->GetLabelTextOption());
  }
}

// Returns the block with the level's label, or the value block when the label is null or empty.
// Both are members, so the result holds only until the next call and must be measured or drawn
// before that. The pen is filled in only when asked for.
VtTextBlock *VtCLineLegendPainter::EntryText(VtRenderDriverBase &driver, VtSurfaceDesc &desc,
                                             int level, VtPen *pen) {
  VtTextBlock *block = &textBlock;
  VtString *label = desc.GetLineLabel(level);
  textBlock.SetText(label);
  if (label == nullptr || label->GetText()[0] == '\0') {
    VtRef<VtDouble> value;
    value.Adopt(vt_new<VtDouble>(desc.GetLevel(level)));
    if (!value) return nullptr;
    valueBlock.SetValue(value.Get());
    block = &valueBlock;
  }
  block->Layout(driver);
  if (pen != nullptr) *pen = desc.GetLinePen(level);
  return block;
}

void VtCLineLegendPainter::CountEntries(VtRenderDriverBase &, VtChart *chart,
                                        VtChartLegend &legend) {
  VtSurfaceDesc *desc = SurfaceOf(chart);
  legend.entryCount = 0;
  if (desc == nullptr) return;
  if (refreshLevels != 0) desc->Recompute(chart);
  desc->BuildTables();
  // With no bands in the present range, the axis range is taken from the data and the levels are
  // computed once more. GetLastBand is read after BuildTables each time.
  if (refreshLevels != 0 && desc->GetLastBand() == 0) {
    desc->SetOwnAxisRangeFromData(chart);
    desc->Recompute(chart);
    desc->BuildTables();
  }
  // The clamp matters because the count is unsigned: -1 would become 4294967295 entries.
  legend.entryCount = static_cast<uint32_t>(std::max(0, desc->GetLastBand()));
}

void VtCLineLegendPainter::ComputeEntrySizes(VtRenderDriverBase &driver, VtChart *chart,
                                             VtChartLegend &legend) {
  ResetTextBlocks(chart);
  // Raised only around the base call, so that a CountEntries made within it recomputes the levels.
  // Counting at other times uses the levels as they stand.
  refreshLevels = -1;
  VtChartLegendPainter::ComputeEntrySizes(driver, chart, legend);
  refreshLevels = 0;
}

// The symbol is a square as high as the text: a text of 40 by 12 gives a symbol of 12 by 12.
int VtCLineLegendPainter::MeasureEntry(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &,
                                       int index, VtPoint2f *symbol, VtPoint2f *text) {
  VtSurfaceDesc *desc = SurfaceOf(chart);
  VtTextBlock *block = desc != nullptr ? EntryText(driver, *desc, index) : nullptr;
  if (block == nullptr) return VT_MISSING_PART;
  const VtPoint2i extent = block->GetOffset();
  *text = VtPoint2f(static_cast<float>(extent.x), static_cast<float>(extent.y));
  *symbol = VtPoint2f(text->y, text->y);
  return VT_OK;
}

// With a last band of 5, a vertical legend draws level 4 for index 0 and level 0 for index 4;
// elsewhere the index is the level. The line runs through the middle of the symbol's height.
void VtCLineLegendPainter::DrawEntry(VtRenderDriverBase &driver, VtChart *chart,
                                     VtChartLegend &legend, int index, const VtRect2f &symbol,
                                     const VtRect2f &text) {
  VtSurfaceDesc *desc = SurfaceOf(chart);
  if (desc == nullptr) return;
  const float y = (symbol.min.y + symbol.max.y) / 2;
  // At the left or right the highest level comes first.
  const int level = legend.IsVerticalPosition() ? desc->GetLastBand() - index - 1 : index;
  VtPen pen;
  VtTextBlock *block = EntryText(driver, *desc, level, &pen);
  if (block == nullptr) return;
  VtRect2f at = text;
  // Makes min the lower corner and keeps the width and height below from being negative.
  at.Normalize();
  block->SetPosition(VtPoint2iFromFloat(at.min));
  block->SetOffset(VtPoint2iFromFloat(VtPoint2f(at.Width(), at.Height())));
  block->Draw(driver);
  driver.DrawLineF(VtPoint2f(symbol.min.x, y), VtPoint2f(symbol.max.x, y), pen);
}

void VtCLineLegendPainter::DrawEntries(VtRenderDriverBase &driver, const VtRect2f &content,
                                       VtChart *chart, VtChartLegend &legend) {
  ResetTextBlocks(chart);
  // The base version is called on purpose: this class's own would recompute the levels in the
  // middle of drawing.
  VtChartLegendPainter::ComputeEntrySizes(driver, chart, legend);
  VtPoint2f size;
  Measure(driver, chart, legend, VtPoint2f(content.Width(), content.Height()), &size);
  VtChartLegendPainter::DrawEntries(driver, content, chart, legend);
}

// The q.y added on top gives back the gap after the last cell. For p.x = 200 and q = (40, 10) it
// is 210 / 65, so 3: three cells need 3 * 65 - 10 = 185, four would need 250.
int VtCLineLegendPainter::FitCount(VtPoint2f p, VtPoint2f q) const {
  return whole(static_cast<double>(p.x) + q.y, static_cast<double>(q.x) + 2.5 * q.y);
}

// Rows are 1.5 * b.y apart, less the half height after the last. For a.y = 100 and b.y = 10 it is
// 210 / 30 = 7, and 7 * 15 - 5 fills the 100 exactly.
int VtCLineLegendPainter::FitRows(VtPoint2f a, VtPoint2f b) const {
  return whole(2.0 * a.y + b.y, 3.0 * b.y);
}

// One cell is held back, since Measure counts one band more than there are entries. For p.x = 200
// and q = (40, 10), four cells of 50 fit, which gives 3.
int VtCBandLegendPainter::FitCount(VtPoint2f p, VtPoint2f q) const {
  return whole(static_cast<double>(p.x) - q.x - q.y, static_cast<double>(q.x) + q.y);
}

int VtCBandLegendPainter::FitRows(VtPoint2f a, VtPoint2f b) const {
  return whole(2.0 * a.y - 3.0 * b.y, 3.0 * b.y);
}

void VtCBandLegendPainter::ResetTextBlocks(VtChart *chart) {
  // The level axis as the line painter finds it.
  VtCLineLegendPainter::ResetTextBlocks(chart);
  // Uses the axis found by the call above. Without an axis the scale becomes null and DrawEntries
  // draws nothing.
  bandScale.Adopt(levelAxis != nullptr ? VtChartPlotPainter::CreateScaleInterval(levelAxis)
                                       : nullptr);
}

// The free case comes first because IsVerticalPosition counts it as vertical; here the shape
// decides, and a square is not tall.
bool VtCBandLegendPainter::IsTall(const VtChartLegend &legend, VtPoint2f available) {
  if (legend.GetPosition() == VT_SECTION_FREE) return available.x < available.y;
  return legend.IsVerticalPosition();
}

// Returns whether the result differs from what *size held on entry; with a valid grid it returns 0
// and leaves *size alone. Four entries with text 40 by 10 make n = 5: a tall strip is 50 by 50, a
// wide one 250 by 20. If less than 250 is available the labels are turned and the strip becomes 50
// by 50. DrawAcross reads rotatedLabels as set here.
int VtCBandLegendPainter::Measure(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &legend,
                                  VtPoint2f available, VtPoint2f *size) {
  if (legend.gridValid != 0) return 0;
  ComputeEntrySizes(driver, chart, legend);
  const float h = legend.textSize.y;
  const auto n = static_cast<float>(legend.entryCount + 1);
  VtPoint2f measured(h + legend.textSize.x, n * h);
  if (!IsTall(legend, available)) {
    const float w = (legend.textSize.x + h) * n;
    rotatedLabels = available.x < w ? -1 : 0;
    measured = rotatedLabels != 0 ? VtPoint2f(n * h, h + legend.textSize.x) : VtPoint2f(w, h + h);
  }
  const int changed = measured.x != size->x || measured.y != size->y ? 1 : 0;
  *size = measured;
  legend.gridValid = -1;
  return changed;
}

// Must succeed before DrawAcross or DrawUp: they use the scale without a test and divide by the
// band count, which is at least 1 after this.
bool VtCBandLegendPainter::PrepareBandScale(const VtSurfaceDesc &desc) {
  VtScaleInterval *scale = bandScale.Get();
  if (scale == nullptr || levelAxis == nullptr || desc.GetBandCount() < 1) return false;
  scale->SetMinimum(levelAxis->GetMinimum());
  scale->SetMaximum(levelAxis->GetMaximum());
  scale->SetDivisionCount(desc.GetBandCount());
  scale->ComputeStep();
  if (scale->GetKind() == VT_INTERVAL_LOG) {
    static_cast<VtLogInterval *>(scale)->SetBase(levelAxis->GetLogBase());
  }
  return true;
}

void VtCBandLegendPainter::DrawAcross(VtRenderDriverBase &driver, const VtRect2f &r,
                                      VtSurfaceDesc &desc, const VtChartLegend &legend) {
  VtScaleInterval &scale = *bandScale.Get();
  const int bands = desc.GetBandCount();
  scale.SetUnitLength(r.Width() / static_cast<float>(bands));
  const float origin = r.min.x;
  const float labelRoom = legend.textSize.x + legend.textSize.y * 0.5f;
  // Room for the labels under the bands: with text 40 by 10 the bands start 45 above the bottom
  // for turned labels and 15 for upright ones.
  const float bottom = r.min.y + (rotatedLabels != 0 ? labelRoom : legend.textSize.y * 1.5f);
  float left = r.min.x;
  for (int i = 0; i < bands; i++) {
    // Each band starts where the one before ended, and the last runs to the strip's edge, so
    // rounding leaves no gap.
    const float right =
        i == bands - 1 ? r.max.x : scale.ValueToPosition(desc.GetBandLevel(i)) + origin;
    driver.DrawRectF(VtRect2f(VtPoint2f(left, bottom), VtPoint2f(right, r.max.y)),
                     desc.GetBandBrush(i), VtPen::Null);
    left = right;
  }
  // The label points lie half a text height below the bands: 40 against 45 when turned, 10 against
  // 15 when upright.
  const float y = r.min.y + (rotatedLabels != 0 ? legend.textSize.x : legend.textSize.y);
  for (int level = 0; level < desc.GetLastBand(); level++) {
    const VtTextBlock *block = EntryText(driver, desc, level);
    if (!has_text(block)) continue;
    const VtPoint2f at(scale.ValueToPosition(desc.GetLevel(level)) + origin, y);
    driver.DrawTextF(block->GetText()->GetText(), at,
                     rotatedLabels != 0 ? kTurnedBeside : kCentredAbove,
                     rotatedLabels != 0 ? 90 : 0);
  }
}

void VtCBandLegendPainter::DrawUp(VtRenderDriverBase &driver, const VtRect2f &r,
                                  VtSurfaceDesc &desc, const VtChartLegend &legend) {
  VtScaleInterval &scale = *bandScale.Get();
  const int bands = desc.GetBandCount();
  scale.SetUnitLength(r.Height() / static_cast<float>(bands));
  float origin = r.min.y;
  const float labelRoom = legend.textSize.x + legend.textSize.y * 0.5f;
  float lower = r.min.y;
  for (int i = 0; i < bands; i++) {
    const float upper =
        i == bands - 1 ? r.max.y : scale.ValueToPosition(desc.GetBandLevel(i)) + origin;
    driver.DrawRectF(
        VtRect2f(VtPoint2f(r.min.x - labelRoom, lower), VtPoint2f(r.max.x - labelRoom, upper)),
        desc.GetBandBrush(i), VtPen::Null);
    lower = upper;
  }
  const VtFontMetrics *metrics = driver.GetFontMetrics();
  // Labels are drawn from their point, so half a line down centres them on their level. This has
  // to follow the band loop, which needs the unshifted origin.
  if (metrics != nullptr) origin -= metrics->lineHeight / 2;
  // textSize holds the widest label, so that one ends at the right edge.
  const float x = r.max.x - legend.textSize.x;
  for (int level = 0; level < desc.GetLastBand(); level++) {
    const VtTextBlock *block = EntryText(driver, desc, level);
    if (!has_text(block)) continue;
    const VtPoint2f at(x, scale.ValueToPosition(desc.GetLevel(level)) + origin);
    driver.DrawTextF(block->GetText()->GetText(), at, kFromPoint, 0);
  }
}

void VtCBandLegendPainter::DrawEntries(VtRenderDriverBase &driver, const VtRect2f &content,
                                       VtChart *chart, VtChartLegend &legend) {
  ResetTextBlocks(chart);
  VtSurfaceDesc *desc = SurfaceOf(chart);
  if (!bandScale || desc == nullptr) return;
  VtRect2f r = content;
  // Forces the Measure below to compute for this content instead of returning at once.
  legend.gridValid = 0;
  VtPoint2f size;
  if (Measure(driver, chart, legend, VtPoint2f(r.Width(), r.Height()), &size) != 0 &&
      legend.GetPosition() != VT_SECTION_FREE) {
    // A strip smaller than the content sits in its middle.
    const float dx = std::max(0.0f, r.Width() - size.x) / 2;
    // A strip of 250 by 20 in a content of 300 by 40 moves in by 25 and 10 on each side. The lower
    // limit of 0 keeps a strip larger than the content from pushing the edges outwards.
    const float dy = std::max(0.0f, r.Height() - size.y) / 2;
    r = VtRect2f(VtPoint2f(r.min.x + dx, r.min.y + dy), VtPoint2f(r.max.x - dx, r.max.y - dy));
  }
  // Measured again for the final rectangle, so that rotatedLabels fits the strip that is drawn;
  // the first call has set the flag, hence the second clearing.
  legend.gridValid = 0;
  VtPoint2f scratch;
  Measure(driver, chart, legend, VtPoint2f(r.Width(), r.Height()), &scratch);
  // No bands: nothing to divide the strip into.
  if (!PrepareBandScale(*desc)) return;
  if (IsTall(legend, VtPoint2f(r.Width(), r.Height()))) {
    DrawUp(driver, r, *desc, legend);
  } else {
    DrawAcross(driver, r, *desc, legend);
  }
}
