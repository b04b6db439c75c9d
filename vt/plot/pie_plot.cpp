/*
 * Turns chart data into a grid of pies with row titles and draws them. LayoutPlot must run first:
 * it stores the chart, plot, data source and rectangle that the other methods read, measures the
 * titles, picks the grid and then passes this object to the pie set as its data source. Counts,
 * values and cells are answered from that stored state, and a cell request may itself change the
 * grid, which is why the grid fields are mutable. DrawBackdrop later draws from the finished
 * layout.
 */
#include "vt/plot/pie_plot.h"

#include <algorithm>

#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/graphics/text_block.h"
#include "vt/lib/plane.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

VT_CONCRETE(VtPie2dPlot)
VT_CONCRETE(VtPie3dPlot)
VT_CONCRETE(VtDonut3dPlot)

namespace {

// Title positions: above each pie, below it.
constexpr int kTitleAbove = 1;
constexpr int kTitleBelow = 2;

}  // namespace

int VtPie2dPlot::TranslateChange(int code) const {
  switch (code) {
    case 0:
    case 9:
      return Is3D() ? 2 : 0;
    case 1:
      return VtChartPlotPainter::TranslateChange(code);
    case 6:
    case 7:
    case 10:
      return 2;
    default:
      return 0;
  }
}

bool VtPie2dPlot::CanDraw(VtChart *target) const {
  const VtChartDataSource *cells = target->GetDataSource();
  return cells != nullptr && target->GetSeriesCount() > 0 && cells->GetCellCount() > 0;
}

// A negative pie index on the plot means one pie per data row; zero or more picks a single row, so
// the count is 1 however many rows there are.
int VtPie2dPlot::GetPieCount() const {
  if (source == nullptr || plot == nullptr) return 0;
  return plot->GetPieIndex() < 0 ? source->GetCellCount() : 1;
}

int VtPie2dPlot::GetSliceCount() const { return chart != nullptr ? chart->GetSeriesCount() : 0; }

// A negative slice reads the first entry of the chart's series array rather than of the ordered
// list, so the two can differ. An index past the end gives null, which GetSliceValue turns into 0.
VtSeries *VtPie2dPlot::GetSliceSeries(int slice) const {
  if (chart == nullptr) return nullptr;
  const VtArray &list = slice < 0 ? *chart->GetSeriesArray() : chart->GetSeriesList();
  const int at = slice < 0 ? 0 : slice;
  return at < list.GetSize() ? static_cast<VtSeries *>(list.GetAt(at)) : nullptr;
}

float VtPie2dPlot::GetSliceValue(int slice, int pie) const {
  const VtSeries *series = GetSliceSeries(slice);
  if (source == nullptr || series == nullptr) return 0;
  const VtValue *value = source->GetCell(pie, series->GetIndex());
  double number = 0;
  if (value == nullptr || value->GetDouble(&number) != VT_OK) return 0;
  return static_cast<float>(number);
}

// Both counts are cleared before the search because LayoutPlot takes a zero in either one as no
// room for the pies.
void VtPie2dPlot::ChooseGrid(float spacing, float band) const {
  rows = columns = 0;
  const auto n = static_cast<unsigned>(GetPieCount());
  vt_best_grid(rect, spacing, band, n, &rows, &columns);
}

VtRect2f VtPie2dPlot::GetPieCell(int pie, int labelsOff) const {
  const int n = GetPieCount();
  // With one pie the grid has only cell 0, while the argument may be a data row: a plot showing
  // row 7 alone still asks for cell 0.
  const auto index = static_cast<unsigned>(n == 1 || pie < 0 ? 0 : pie);
  VtRect2f cell;
  if (labelsOff != 0) {
    // Only the first gapless request after a normal one chooses the grid again; the following pies
    // find noGap set and share the same rows and columns.
    if (noGap == 0) ChooseGrid(0, 0);
    vt_grid_cell(rect, 0, static_cast<unsigned>(n), static_cast<unsigned>(rows),
                 static_cast<unsigned>(columns), index, &cell);
  } else {
    const float spacing = plot != nullptr ? plot->GetSpacing() : 0;
    vt_grid_cell(rect, spacing, static_cast<unsigned>(n), static_cast<unsigned>(rows),
                 static_cast<unsigned>(columns), index, &cell);
    const int position = plot != nullptr ? plot->GetPieLabelPlacement() : 0;
    // The title band comes off the side where the title hangs. With a cell from y 0 to 1000 and a
    // band of 200, a title above leaves the pie 0 to 800, one below leaves it 200 to 1000.
    if (position == kTitleAbove) cell.max.y -= titleHeight;
    if (position == kTitleBelow) cell.min.y += titleHeight;
  }
  noGap = labelsOff;
  return cell;
}

bool VtPie2dPlot::MakeTitle(VtRenderDriverBase &driver, int row, VtTextBlock *block) const {
  VtAxis *x = plot->GetXAxis();
  const VtAxisScaleBlock *label = x != nullptr ? x->GetScaleLabel(0) : nullptr;
  if (label == nullptr || source == nullptr) return false;
  // A copy: the template itself would tell the axis of every title.
  if (block->Assign(*label) != VT_OK) return false;
  // Unless the axis keeps its own label orientation, the template's rotation and alignment are
  // overridden on the copy, leaving the axis labels as they were.
  if (x->GetKeepLabelOrientation() == 0) {
    block->SetOrientation(0);
    block->SetJustification(2);
    block->SetAnchor(2);
  }
  VtRef<VtString> text;
  text.Adopt(vt_new<VtString>());
  if (!text || source->GetRange(row, text.Get(), 0) != VT_OK) return false;
  block->SetText(text.Get());
  block->SetAutoPlacement(-1);
  return block->Layout(driver) == VT_OK;
}

float VtPie2dPlot::MeasureTitles(VtRenderDriverBase &driver) {
  const int position = plot->GetPieLabelPlacement();
  VtAxis *x = plot->GetXAxis();
  if (x == nullptr || (position != kTitleAbove && position != kTitleBelow)) return 0;
  // The labels are prepared before the template is fetched, since MakeTitle builds every title
  // from scale label 0.
  x->PrepareLabels(chart->GetChartType(), plot->GetDisplayOption(0), source,
                   chart->GetLabelTextOption());
  if (x->GetScaleLabel(0) == nullptr) return 0;
  int tallest = 0;
  const int single = plot->GetPieIndex();
  for (int r = 0; r < GetPieCount(); r++) {
    VtTextBlock block;
    // A single pie is titled with its own data row, not with loop index 0. Rows whose title can't
    // be made add nothing to the height.
    if (MakeTitle(driver, single >= 0 ? single : r, &block))
      tallest = std::max(tallest, block.GetOffset().y);
  }
  return static_cast<float>(tallest) + plot->GetSpacing();
}

int VtPie2dPlot::LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content,
                            VtChartPlot *target, VtChart *owner) {
  // These fields are set before anything is measured: GetPieCount, MakeTitle and ChooseGrid read
  // them instead of taking parameters.
  chart = owner;
  plot = target;
  source = owner->GetDataSource();
  rect = content;
  titleHeight = 0;
  noGap = 0;
  titleHeight = MeasureTitles(driver);
  ChooseGrid(plot->GetSpacing(), titleHeight);
  if (rows == 0 || columns == 0) {
    // The second try gives up spacing and titles to gain room.
    ChooseGrid(0, 0);
    noGap = -1;
  }
  // Not even a gapless grid has room: nothing is drawn.
  layoutStatus = rows == 0 || columns == 0 ? VT_NOT_DRAWN : pies.LayoutPies(&driver, plot, *this);
  return layoutStatus;
}

void VtPie2dPlot::DrawTitles(VtRenderDriverBase &driver) {
  VtAxis *x = plot->GetXAxis();
  const int position = plot->GetPieLabelPlacement();
  if (noGap != 0 || x == nullptr || (position != kTitleAbove && position != kTitleBelow)) return;
  VtChAxisLabelTag tag(x->GetLabelSelection(), 0);
  VtItemScope item(driver, &tag);
  const float spacing = plot->GetSpacing();
  for (int i = 0; i < GetPieCount(); i++) {
    // Position i in the set is turned into the data row, so a single pie of row 7 gets the text of
    // row 7.
    const int row = pies.GetPieIndexAt(i);
    VtTextBlock block;
    if (!MakeTitle(driver, row, &block)) continue;
    // Aligned bounds use the extents shared by the whole set, so titles in one grid row can line
    // up even when the pies differ in size.
    const VtRect2f cell = pies.GetPieBounds(i, -1);
    const VtPoint2i size = block.GetOffset();
    // Centres the title on the pie: bounds from x 1000 to 3000 and a title 600 wide give a left
    // edge of 1700.
    const float left = (cell.min.x + cell.max.x - static_cast<float>(size.x)) / 2;
    // y points up: above the pie the title hangs from the cell's top.
    const float bottom = position == kTitleAbove
                             ? cell.max.y + spacing
                             : cell.min.y - spacing - static_cast<float>(size.y);
    block.SetPosition(VtPoint2i(static_cast<int>(left), static_cast<int>(bottom)));
    block.Draw(driver);
  }
}

void VtPie2dPlot::DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &, VtChartPlot *target) {
  // The stored layout belongs to one plot, so another plot draws nothing here, and neither does a
  // layout that ended in any status but VT_OK.
  if (plot != target || layoutStatus != VT_OK) return;
  pies.DrawPies(driver, plot);
  DrawTitles(driver);
}
