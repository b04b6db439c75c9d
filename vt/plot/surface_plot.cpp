#include "vt/plot/surface_plot.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/chart_element.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/contour_legend.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/plot.h"
#include "vt/plot/surface_data.h"
#include "vt/plot/surface_desc.h"
#include "vt/plot/surface_elements.h"

VT_CONCRETE(VtSurface3dPlot)
VT_CONCRETE(VtContour2dPlot)

namespace {

constexpr int kSurfaceType = 23;
constexpr int kContourType = 24;
// The mesh walks its cells the other way round past this rotation.
constexpr float kCellOrderRotation = 45.0f;
constexpr double kHalfTurn = 180.0;

// The legend of the levels: bands or lines.
VtChartLegendPainter *level_legend(bool bands) {
  if (bands) return vt_new<VtCBandLegendPainter>();
  return vt_new<VtCLineLegendPainter>();
}

void widen(VtAxis *axis, double minimum, double maximum) {
  if (axis != nullptr) axis->FeedRange(0, 0, minimum, maximum);
}

}  // namespace

VtChartPlotPainter *VtSurface3dPlot::CreateForType(int chartType) {
  if (chartType == kSurfaceType) return vt_new<VtSurface3dPlot>();
  if (chartType == kContourType) return vt_new<VtContour2dPlot>();
  return nullptr;
}

VtChartLegendPainter *VtSurface3dPlot::CreateLegendPainter(VtChartPlot *plot,
                                                           VtRenderDriverBase *) {
  const VtSurfaceDesc &desc = plot->GetSurfaceDesc();
  const int elements = desc.GetElementFlags();
  if ((elements & VT_SURFACE_SOLID) != 0) return level_legend(true);
  if ((elements & VT_SURFACE_BASE_CONTOUR) != 0) return level_legend(false);
  return level_legend(desc.GetProjectionMode() != 2);
}

VtChartLegendPainter *VtContour2dPlot::CreateLegendPainter(VtChartPlot *plot,
                                                           VtRenderDriverBase *) {
  return level_legend((plot->GetSurfaceDesc().GetElementFlags() & VT_SURFACE_SOLID) != 0);
}

int VtSurface3dPlot::ConfigurePlot(VtChartPlot *plot) {
  // The painter base's axes: a surface's value axis need not reach zero.
  const int status = VtChartPlotPainter::ConfigurePlot(plot);
  VtAxis *x = plot->GetXAxis();
  VtAxis *z = plot->GetZAxis();
  if (z != nullptr) {
    z->SetOnTickMarksAllowed(-1);
    z->SetOnTickMarks(-1);
  }
  if (x != nullptr) x->SetOnTickMarks(0);
  return status;
}

int VtSurface3dPlot::PrepareData(VtChart *chart, VtChartPlot *plot, VtChartDataSource *source,
                                 VtCollection *) {
  VtSurfaceDesc &desc = plot->GetSurfaceDesc();
  VtAxis *level = desc.ChooseLevelAxis(plot);
  VtRect2i heights;
  VtRect2i levels;
  desc.ComputeGrid(source, &heights, &levels);
  double minimum = 0.0;
  double maximum = 1.0;
  VtSurfaceData(source, plot->GetYAxis(), heights, chart->GetRotation())
      .GetRange(&minimum, &maximum);
  widen(plot->GetYAxis(), minimum, maximum);
  if (level == plot->GetYAxis()) return VT_OK;
  if (desc.GetSeparateLevelData() != 0) {
    VtSurfaceData(source, nullptr, levels, 0.0).GetRange(&minimum, &maximum);
  }
  widen(level, minimum, maximum);
  return VT_OK;
}

int VtSurface3dPlot::TranslateChange(int code) const {
  if (code == 12) return 9;
  if (code == 13) return 10;
  return VtXLabeled3dPlot::TranslateChange(code);
}

int VtContour2dPlot::TranslateChange(int code) const {
  if (code == 2) return 1;
  if (code == 12) return 8;
  return VtSurface3dPlot::TranslateChange(code);
}

int VtSurface3dPlot::GetZCategoryCount(VtChart *chart) {
  VtRect2i heights;
  VtRect2i levels;
  VtChartPlot *plot = chart->GetPlot();
  if (plot == nullptr) return 0;
  plot->GetSurfaceDesc().ComputeGrid(chart->GetDataSource(), &heights, &levels);
  return heights.max.y - heights.min.y + 1;
}

bool VtSurface3dPlot::CanDraw(VtChart *chart) const {
  const VtDataGrid *grid = chart->GetDataGrid();
  return chart->GetDataSource() != nullptr && grid != nullptr && grid->GetSeriesCount() > 1 &&
         grid->GetPointCount() > 1;
}

int VtSurface3dPlot::BuildMesh(VtChart *chart, VtChartPlot *plot, VtBiCubicParser **mesh,
                               int *swapped) {
  *mesh = nullptr;
  *swapped = 0;
  VtSurfaceDesc &desc = plot->GetSurfaceDesc();
  int status = desc.Prepare(chart);
  if (status != VT_OK) return status;
  const VtChartDataSource *source = chart->GetDataSource();
  VtRect2i heightRect;
  VtRect2i levelRect;
  desc.ComputeGrid(source, &heightRect, &levelRect);
  float rotation = 0;
  float elevation = 0;
  int option = 0;
  GetViewSettings(chart, plot, &rotation, &elevation, &option);
  VtRef<VtSurfaceData> heights;
  VtRef<VtSurfaceData> levels;
  // The mesh's cells start at the box's least x and z, where the category
  // axes end at every rotation: the grid is read turned half round, so
  // that the first point and series stand where their axes start.
  const double angle = rotation + kHalfTurn;
  heights.Adopt(vt_new<VtSurfaceData>(source, plot->GetYAxis(), heightRect, angle));
  levels.Adopt(vt_new<VtSurfaceData>(source, desc.ChooseLevelAxis(plot), levelRect, angle));
  if (heights.Get() == nullptr || levels.Get() == nullptr) return VT_NO_MEMORY;
  if (heights->GetColumnCount() < 2 || heights->GetRowCount() < 2) return VT_NO_PLOT_DATA;
  const int quadrant = heights->GetQuadrant();
  *swapped = quadrant == 0 || quadrant == 2 ? 1 : 0;
  const VtBox3f box = GetPlotBox();
  const int first = *swapped != 0 ? 1 : 0;
  const int order = plot->GetView().GetRotation() > kCellOrderRotation ? 1 : 0;
  *mesh = vt_new<VtBiCubicParser>(heights.Get(), levels.Get(),
                                  VtPoint3f(box.min.x, box.max.y, box.min.z),
                                  VtPoint3f(box.max.x, box.min.y, box.max.z),
                                  desc.GetSmoothing(first), desc.GetSmoothing(1 - first), order);
  status = *mesh != nullptr ? VT_OK : VT_NO_MEMORY;
  return status;
}

int VtSurface3dPlot::LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content,
                                VtChartPlot *plot, VtChart *chart) {
  int status = VtXLabeled3dPlot::LayoutPlot(driver, content, plot, chart);
  if (status != VT_OK) return status;
  // An own level axis lines up with the Y axis, so that its image does.
  VtAxis *y = plot->GetYAxis();
  VtAxis &own = plot->GetSurfaceDesc().GetOwnAxis();
  if (y != nullptr) {
    own.SetComputedMinimum(y->GetMinimum());
    own.SetComputedMaximum(y->GetMaximum());
    own.LayoutAsCompanion(&driver, y->GetOffset(), y->GetLength());
  }
  VtBiCubicParser *mesh = nullptr;
  int swapped = 0;
  status = BuildMesh(chart, plot, &mesh, &swapped);
  if (status == VT_OK) {
    CreateElements(driver, chart, plot, mesh, swapped);
    mesh->Release();
  }
  return status;
}

void VtSurface3dPlot::AddElement(VtRenderDriverBase &driver, VtChart *chart,
                                 VtSurfaceElement *element) {
  if (element == nullptr) return;
  element->TakeFacing(driver);
  chart->GetElementList()->AddObject(element);
  element->Release();  // the list holds the only reference now
}

void VtSurface3dPlot::RenewLegendPainter(VtRenderDriverBase &driver, VtChart *chart,
                                         VtChartPlot *plot) {
  VtChartLegend *legend = chart->GetLegend();
  if (legend == nullptr) return;
  VtChartLegendPainter *painter = CreateLegendPainter(plot, &driver);
  if (painter == nullptr) return;
  // A painter of the same kind keeps what the legend measured with it.
  const VtChartLegendPainter *current = legend->GetPainter();
  if (current == nullptr || current->GetClassInfo() != painter->GetClassInfo()) {
    legend->SetPainter(painter);
  }
  painter->Release();
}

void VtSurface3dPlot::CreateElements(VtRenderDriverBase &driver, VtChart *chart, VtChartPlot *plot,
                                     VtBiCubicParser *mesh, int swapped) {
  AddElement(driver, chart, vt_new<VtSurfaceDispElement>(chart, plot, mesh, swapped));
  AddElement(driver, chart, vt_new<VtSurfaceBaseElement>(chart, plot, mesh, swapped));
  if (plot->GetSurfaceDesc().GetProjectionMode() != 0) {
    AddElement(driver, chart, vt_new<VtSurfaceProjElement>(chart, plot, mesh, swapped));
  }
  RenewLegendPainter(driver, chart, plot);
}

// --- the flat contour ----------------------------------------------------

void VtContour2dPlot::CreateElements(VtRenderDriverBase &driver, VtChart *chart, VtChartPlot *plot,
                                     VtBiCubicParser *mesh, int swapped) {
  AddElement(driver, chart, vt_new<VtContourDispElement>(chart, plot, mesh, swapped));
  RenewLegendPainter(driver, chart, plot);
}

void VtContour2dPlot::GetViewSettings(VtChart *, VtChartPlot *, float *rotation, float *elevation,
                                      int *displayOption) {
  *rotation = 0.0f;
  *elevation = 90.0f;
  *displayOption = 4;
}

int VtContour2dPlot::LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                               VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out,
                               int flags) {
  // The 3D layout links the axes; the box is the flat one.
  const int status =
      VtXLabeled3dPlot::LayoutBox(driver, content, chart, plot, pass, in, out, flags);
  for (VtAxis *axis : {plot->GetXAxis(), plot->GetZAxis()}) {
    if (axis != nullptr) axis->SetDepth(0.0f);
  }
  plot->GetView().SetProjection(4);
  *out = VtBox3f(VtPoint3f(0, 0, 0), VtPoint3f(1, 1, 0));
  return status;
}

int VtContour2dPlot::FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                            const VtBox3f &insets, VtBox3f *box, VtBox3f *out,
                            const VtBox3f &available) {
  VtBox3f flat = available;
  const float width = content.Width() - insets.min.x - insets.max.x;
  const float height = content.Height() - insets.min.y - insets.max.y;
  flat.max.z = flat.min.z + (width > 0 && height > 0 ? height / width : 1.0f);
  const int status = VtXLabeled3dPlot::FitBox(driver, content, plot, insets, box, out, flat);
  if (status == 0) return status;
  // Fitted again in the proportions the first fit found: the square as
  // deep as the fitted area is high for its width. Seen from above, X
  // runs across and Z up the page.
  const float w = (box->max.x - box->min.x) / 2;
  const float h = (box->max.z - box->min.z) / 2;
  if (!(w > 0) || !(h > 0)) return status;
  const VtBox3f refit(VtPoint3f(0, 0, 0), VtPoint3f(1, 1, h / w));
  VtXLabeled3dPlot::FitBox(driver, content, plot, insets, box, out, refit);
  return status;
}

void VtContour2dPlot::AdjustBox(VtChartPlot *plot, VtBox3f *box, VtBox3f *, VtBox3f *) {
  // The frame the X and Z axes run along is the flat box's floor.
  frameBox = *box;
  SetBaseTop(plot->GetView().GetProjection(), *box);
  outline.Clear();
}

namespace {

// Seen from above the value axes would stand on end: hidden while the
// contour is laid out and drawn, quietly, so that nothing redraws for it;
// the user's flags come back afterwards.
class ValueAxesHidden {
 public:
  explicit ValueAxesHidden(VtChartPlot *plot) : axes{plot->GetYAxis(), plot->GetSecondYAxis()} {
    for (int i = 0; i < 2; i++) {
      if (axes[i] == nullptr) continue;
      hidden[i] = axes[i]->IsHidden();
      axes[i]->SetHiddenQuietly(-1);
    }
  }
  ValueAxesHidden(const ValueAxesHidden &) = delete;
  ValueAxesHidden &operator=(const ValueAxesHidden &) = delete;
  ~ValueAxesHidden() {
    for (int i = 0; i < 2; i++) {
      if (axes[i] != nullptr) axes[i]->SetHiddenQuietly(hidden[i]);
    }
  }

 private:
  VtAxis *axes[2];
  int hidden[2] = {};
};

// Seen from above the category labels are turned (orientation 2,
// justification 1, anchor 2) unless the user keeps their orientation;
// the option is set for this layout only, so that the category axis
// keeps the turn while it measures.
void turn_labels(VtAxis *x) {
  VtAxisScaleBlock *block = x->GetScaleLabel(0);
  if (block == nullptr || x->GetKeepLabelOrientation() != 0) return;
  x->SetKeepLabelOrientationQuietly(-1);
  block->SetOrientation(2);
  block->SetJustification(1);
  block->SetAnchor(2);
}

}  // namespace

int VtContour2dPlot::LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content,
                                VtChartPlot *plot, VtChart *chart) {
  VtAxis *x = plot->GetXAxis();
  const int keep = x != nullptr ? x->GetKeepLabelOrientation() : 0;
  if (x != nullptr && chart->GetDataSource() != nullptr) {
    x->PrepareLabels(chart->GetChartType(), plot->GetView().GetProjection(), chart->GetDataSource(),
                     chart->GetLabelTextOption());
    turn_labels(x);
  }
  const ValueAxesHidden hidden(plot);
  const int status = VtSurface3dPlot::LayoutPlot(driver, content, plot, chart);
  if (x != nullptr) x->SetKeepLabelOrientationQuietly(keep);
  return status;
}

void VtContour2dPlot::DrawElements(VtRenderDriverBase &driver, const VtRect2f &content,
                                   VtChartPlot *plot, VtChart *chart) {
  const ValueAxesHidden hidden(plot);
  VtSurface3dPlot::DrawElements(driver, content, plot, chart);
}
