// The plot: the section of a chart in which the data is drawn. It holds
// the four axes, the walls and base of 3D charts, the 3D view and light,
// the options the drawing methods and painters read, the description of
// surface charts and the painter of the current chart type; it does the
// work common to every chart type (the series pass, the layout sequence,
// drawing or the no-data message) and hands the rest to the painter.
//
// Option setters clamp, compare, store and notify the plot's change code;
// options read from an archive go through the same clamps, and a double
// that is not finite takes the option's reset value.
//
// Stored form (schema 4): the sub-plots reference; width and depth
// ratios, bar spacing, cluster and depth gaps, wall width as doubles; wall
// brush and pen; base height; base brush and pen; the view's contents;
// the light reference; the X, Y, second Y and Z axis references; int
// clockwise; start angle, radial axis angle, pie depth, pie thickness,
// donut hole size as doubles; unsigned short donut segments; bubble size
// ratio; int date series index; the surface description reference
// (schema 2 on); int scatter option (schema 3 on); int pie index (schema
// 4 on); shorts display option, pie label placement, slice sort order,
// pie total mode, size by width, angle units; then the section part.
#ifndef VORLA_VT_PLOT_PLOT_H
#define VORLA_VT_PLOT_PLOT_H

#include <cstdint>

#include "vt/base/array.h"
#include "vt/chart/chart_section.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/light.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/text_block.h"
#include "vt/graphics/view3.h"
#include "vt/plot/plot_painter.h"
#include "vt/plot/surface_desc.h"

class VtAxis;
class VtChartDataSource;
class VtCollection;
class VtDisplayDriver;
class VtSeries;

// The sender number of the plot's notifications.
constexpr int VT_PLOT_SOURCE = 30;

// The plot's change codes, by what changed.
enum VtPlotChange : int16_t {
  VT_PLOT_VIEW_CHANGED = 0,  // view and 3D proportions
  VT_PLOT_LIGHT_CHANGED = 1,
  VT_PLOT_WALLS_CHANGED = 2,  // walls, base, scatter option
  VT_PLOT_BAR_SPACING_CHANGED = 3,
  VT_PLOT_CLUSTER_GAP_CHANGED = 4,
  VT_PLOT_DEPTH_GAP_CHANGED = 5,
  VT_PLOT_CLOCKWISE_CHANGED = 6,
  VT_PLOT_START_ANGLE_CHANGED = 7,
  VT_PLOT_RADIAL_ANGLE_CHANGED = 8,
  VT_PLOT_PIE_CHANGED = 10,  // pie and donut options
  VT_PLOT_BUBBLE_CHANGED = 11,
  VT_PLOT_SURFACE_CHANGED = 13,
  VT_PLOT_ANGLE_UNITS_CHANGED = 14,
};

// What the plot keeps per sub-plot index: a label and a margin.
class VtChSubPlot : public VtObject {
  VT_CLASS(VtChSubPlot)

 public:
  explicit VtChSubPlot(float margin = 0);

  // int reserved, the label reference, double margin, the VtObject part.
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }

  int32_t reserved = 0;
  VtTextBlock label;
  float margin = 0;
};

class VtChartPlot : public VtChartSection {
  VT_CLASS(VtChartPlot)

 public:
  VtChartPlot();
  VtChartPlot(const VtChartPlot &) = delete;
  VtChartPlot &operator=(const VtChartPlot &) = delete;
  ~VtChartPlot() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // Same class and CompareContents 0.
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  // From a plot only (else 1114): the section part, sub-plots, light,
  // surface description and the axes both plots have, stopping at the
  // first failure; then every option, brush, pen and the view.
  int CopyFrom(const VtObject *source) override;

  // The section's operations as the plot does them.
  VtSelection *CreateSelection() override;
  void DrawContents(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart) override;
  // Empties the chart's elements, drops every axis's computed scale and
  // resets every series' stack data for the current point count.
  void ClearLayout(VtChart *chart) override;
  // The plot layout: painter set-up, series data, axes, then each series
  // laid out through its method.
  void ArrangeContent(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart) override;
  void SectionChanged(int16_t change) override;
  // As a section while the painter can draw; else the message of a plot
  // that cannot draw (1500) or has no painter (1502), centred.
  void Draw(VtRenderDriverBase &driver, VtChart *chart) override;
  void SetupDriver(VtRenderDriverBase &driver) override;
  // The section's, each axis's and the surface description's defaults,
  // the painter's configuration, then the reset values of the options.
  int SetDefaults() override;

  // The plot's own operations.
  virtual int CompareContents(const VtChartPlot *other) const;
  virtual bool CanMovePoints() const;
  virtual void DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &content);
  virtual void DrawOverlay(VtRenderDriverBase &driver, const VtRect2f &content);
  // (code << 8) | 30 with the painter's translation of the code.
  virtual void NotifyChanged(int16_t code);
  // The painter's answer; true without a painter.
  virtual bool HasSeriesLegend() const;

  // The section part, the surface description, then the four axes made
  // as needed (1100 when one cannot be) and attached with ids 1, 3, 4, 2.
  int AttachToChart(VtChart *chart);

  // The series pass: which of the full list's series are plotted, their
  // stacks and clusters. `plotted` is emptied first. The pass status
  // (1100 when memory runs out); the stack and cluster counts go out.
  int UpdateSeries(VtChartDataSource *source, VtCollection *series, VtCollection *plotted,
                   int *stackCount, int *clusterCount);
  // For the k-th plotted series, the grid index of the series it was
  // built from; `GetSeriesColumnCount` entries.
  const int *GetSeriesColumns() const { return seriesColumns; }
  int GetSeriesColumnCount() const { return seriesColumnCount; }

  // Axes by id: 1 X, 2 Z, 3 Y, 4 second Y; any other id null.
  VtAxis *GetAxis(int id) const;
  VtAxis *GetXAxis() const;
  VtAxis *GetYAxis() const;
  VtAxis *GetSecondYAxis() const;
  VtAxis *GetZAxis() const;

  VtChartPlotPainter *GetPainter() const { return painter.Get(); }
  // Holds the new painter, lets it attach to the chart and this plot with
  // the previous one, then releases the previous one.
  int SetPainter(VtChart *chart, VtChartPlotPainter *next);
  bool Is3D() const;
  // The stored option when `raw` is set or without a painter, else the
  // painter's translation of it.
  int GetDisplayOption(int raw) const;
  void SetDisplayOption(int value);
  // The scale type of the axis (0..2); the painter configures the plot
  // again when it changed.
  void SetAxisScaleType(int axisId, int type);
  // Into one turn, then folded by the painter's rotation period when that
  // is below 360.
  float NormalizeRotation(float degrees) const;

  // What the selections and the rotate manager ask through the plot; each
  // answers null, 0 or nothing without a painter.
  // Whether a data element of the series has a handle within `tolerance`
  // of the window point: the out index is -1 first, then the point hit.
  int HitSeries(VtRenderDriverBase &driver, VtWindow *window, VtSeries *series, VtPoint2i point,
                int *pointIndex, int tolerance);
  void AddSeriesHandles(VtPath2i *path, VtChart *chart, VtSeries *series, int point, int which);
  void AddInnerHandles(VtRenderDriverBase *driver, VtPath2i *path);
  int DrawPointFeedback(VtDisplayDriver *display, VtRenderDriverBase *driver, VtSeries *series,
                        int point, VtPoint2f delta);
  int MovePoint(VtSeries *series, int point, VtPoint2f delta);
  void DrawRotationFeedback(VtDisplayDriver *display, VtRenderDriverBase *driver, float rotation,
                            float elevation, float extraRotation);
  void EraseRotationFeedback(VtDisplayDriver *display, VtRenderDriverBase *driver,
                             float extraRotation);
  void SetViewAngles(VtWindow *window, float rotation, float elevation);
  // A new interval for the axis by its scale type (count 0).
  VtScaleInterval *MakeBandScale(VtAxis *axis) const;

  VtView3 &GetView() { return view; }
  const VtView3 &GetView() const { return view; }
  VtLight3 &GetLight() { return light; }
  VtSurfaceDesc &GetSurfaceDesc() { return surfaceDesc; }
  const VtBrush &GetWallBrush() const { return wallBrush; }
  const VtPen &GetWallPen() const { return wallPen; }
  const VtBrush &GetBaseBrush() const { return baseBrush; }
  const VtPen &GetBasePen() const { return basePen; }

  void SetRotation(float degrees);
  void SetElevation(float degrees);
  void SetViewPoint(VtPoint3f point);
  void SetLight(const VtLight3 &next);
  void SetSurfaceDesc(const VtSurfaceDesc &next);
  void SetWallBrush(const VtBrush &next);
  // Pen styles other than 0 and 1 become 1.
  void SetWallPen(const VtPen &next);
  void SetBaseBrush(const VtBrush &next);
  void SetBasePen(const VtPen &next);

  float GetWidthRatio() const { return widthRatio; }
  void SetWidthRatio(float value);
  float GetDepthRatio() const { return depthRatio; }
  void SetDepthRatio(float value);
  float GetBarSpacing() const { return barSpacing; }
  // Down to 0 for a 3D painter, -1 otherwise; up to 100.
  void SetBarSpacing(float value);
  float GetClusterGap() const { return clusterGap; }
  void SetClusterGap(float value);
  float GetDepthGap() const { return depthGap; }
  void SetDepthGap(float value);
  float GetWallWidth() const { return wallWidth; }
  void SetWallWidth(float value);
  float GetBaseHeight() const { return baseHeight; }
  void SetBaseHeight(float value);
  int GetScatterOption() const { return scatterOption; }
  void SetScatterOption(int value);
  int GetSurfaceAxesShown() const { return surfaceAxesShown; }
  void SetSurfaceAxesShown(int value) { surfaceAxesShown = value; }
  int GetClockwise() const { return clockwise; }
  void SetClockwise(int value);
  float GetStartAngle() const { return startAngle; }
  void SetStartAngle(float value);
  int GetPieLabelPlacement() const { return pieLabelPlacement; }
  void SetPieLabelPlacement(int value);
  int GetPieIndex() const { return pieIndex; }
  // -1 up to the last data point of `source`; else 1101 and no change.
  int SetPieIndex(int value, const VtChartDataSource *source);
  int GetSliceSortOrder() const { return sliceSortOrder; }
  void SetSliceSortOrder(int value);
  float GetPieDepth() const { return pieDepth; }
  void SetPieDepth(float value);
  float GetPieThickness() const { return pieThickness; }
  void SetPieThickness(float value);
  int GetPieTotalMode() const { return pieTotalMode; }
  void SetPieTotalMode(int value);
  int GetSizeByWidth() const { return sizeByWidth; }
  void SetSizeByWidth(int value);
  float GetDonutHoleSize() const { return donutHoleSize; }
  void SetDonutHoleSize(float value);
  int GetDonutSegments() const { return donutSegments; }
  // 0 becomes 1, above 360 becomes 360.
  void SetDonutSegments(int value);
  int GetAngleUnits() const { return angleUnits; }
  void SetAngleUnits(int value);
  float GetRadialAxisAngle() const { return radialAxisAngle; }
  void SetRadialAxisAngle(float value);
  float GetBubbleSizeRatio() const { return bubbleSizeRatio; }
  void SetBubbleSizeRatio(float value);
  float GetBubbleScale() const { return bubbleScale; }
  void SetBubbleScale(float value) { bubbleScale = value; }
  int GetDateSeriesIndex() const { return dateSeriesIndex; }
  void SetDateSeriesIndex(int value) { dateSeriesIndex = value; }

  // Sub-plot records, made on first use with the section's margin.
  VtChSubPlot *GetSubPlot(int index, int *status);
  float GetSubPlotMargin(int index) const;
  VtTextBlock *GetSubPlotLabel(int index) const;
  int SetSubPlotMargin(int index, float margin);
  int SetSubPlotLabel(int index, const VtTextBlock &label);

  // Data element depth
  // How far the point lies from the viewer, which orders the elements:
  // with display option 1 its distance from the far point (10000, 10000,
  // -10000), else the driver's depth of it.
  float GetPointDepth(VtRenderDriverBase &driver, VtPoint3f point) const;

 private:
  // Stores `value` in `field` and notifies `code` when they differ.
  void ChangeFloat(float &field, float value, int16_t code);
  void ChangeInt(int32_t &field, int value, int16_t code);
  void ChangePen(VtPen &field, const VtPen &value);
  void ChangeBrush(VtBrush &field, const VtBrush &value);
  // Every option through its setter's clamp, as after reading.
  void ClampOptions();
  void ResetOptions();
  int CopyParts(const VtChartPlot &other);
  void CopyOptions(const VtChartPlot &other);
  int ReadAxes(VtArchive &archive);
  void WriteAxes(VtArchive &archive);
  void DrawMessage(VtRenderDriverBase &driver, VtChart *chart, int message);
  void LayoutSeriesData(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                        const VtArray &series, VtChartDataSource *source);
  // The axes' part of a layout: scales dropped, data taken, the value
  // axes linked and zero taken in.
  void ClearAxisScales();
  void SetXAxisOnTickMarks(int flag);
  void PrepareAxes(VtChartDataSource *source);
  void FinishAxisScales();

  VtArray subPlots;
  float widthRatio = 1.75f;
  float depthRatio = 1.75f;
  float barSpacing = 0.6f;
  float clusterGap = 1.0f;
  float depthGap = 1.0f;
  float wallWidth = 360.0f;
  VtBrush wallBrush;
  VtPen wallPen;
  float baseHeight = 0;
  VtBrush baseBrush;
  VtPen basePen;
  int32_t displayOption = 0;
  VtView3 view;
  VtLight3 light;
  VtRef<VtAxis> xAxis;
  VtRef<VtAxis> yAxis;
  VtRef<VtAxis> secondYAxis;
  VtRef<VtAxis> zAxis;
  int32_t scatterOption = 0;
  int32_t surfaceAxesShown = -1;
  int32_t clockwise = 0;
  float startAngle = 90;
  int32_t pieLabelPlacement = 1;
  int32_t pieIndex = -1;
  int32_t sliceSortOrder = 0;
  float pieDepth = 0.5f;
  float pieThickness = 1.0f;
  int32_t pieTotalMode = 1;
  int32_t sizeByWidth = 1;
  float donutHoleSize = 0.5f;
  int32_t donutSegments = 12;
  int32_t angleUnits = 0;
  float radialAxisAngle = 90;
  float bubbleSizeRatio = 0.1f;
  float bubbleScale = 0;
  int32_t dateSeriesIndex = -1;
  VtSurfaceDesc surfaceDesc;
  VtRef<VtChartPlotPainter> painter;
  int *seriesColumns = nullptr;  // owned, seriesColumnCount entries
  int seriesColumnCount = 0;
};

#endif
