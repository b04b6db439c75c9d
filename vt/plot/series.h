// One data series of a chart: its place among the grid's columns, its
// drawing method for each chart type, its position and stack in the plot,
// whether it is hidden, and where its labels go. Every setter that
// changes what is drawn tells the series' observers (the chart).
//
// Stored form (schema 2; schema 1 has no name): line pen, point pen,
// brush; the picture (null without an image) and the point records (an
// empty array: the series holds none yet) as object references; show line,
// three guide-line flags, edge pen; smoothing segments, statistic lines,
// method option, hidden, legend hidden, slot, cluster index, position,
// stacking; float label parameter, label offset and anchor; the name,
// the series label and the legend text as objects; point-label
// contents, second axis, automatic marker, point marker; series option, bar
// sides, float bar taper, rising and falling colours; the index; short
// 27 and the method ids, short 5 and the statistic styles, all shorts;
// shorts smoothing kind, label location, label leader, point-label
// location and leader; then the object part. Reading sets the fields
// without notifying; counted lists keep their first 27 and 5 entries.
#ifndef VORLA_VT_PLOT_SERIES_H
#define VORLA_VT_PLOT_SERIES_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/array.h"
#include "vt/base/geometry.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/color.h"
#include "vt/graphics/marker.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/text_block.h"
#include "vt/lib/observer.h"
#include "vt/plot/method_set.h"
#include "vt/plot/series_stack.h"

class VtChart;
class VtChartDataSource;
class VtChDataPointLabelSelection;
class VtChDataPointSelection;
class VtChPointLabelTag;
class VtChPointTag;
class VtDeviceDriver;
class VtChSeriesLabelSelection;
class VtChSeriesLabelTag;
class VtChSeriesSelection;
class VtPath2i;
class VtRenderDriverBase;

// What a series tells its observers when its drawing changes.
constexpr int VT_SERIES_CHANGED = 16;

// A marker of size 0, which draws nothing.
VtMarker vt_series_no_marker();

class VtSeries : public VtObject, public VtObserverLink {
  VT_CLASS(VtSeries)

 public:
  VtSeries() = default;
  VtSeries(const VtSeries &) = delete;
  VtSeries &operator=(const VtSeries &) = delete;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsPersistent() const override { return true; }
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  // A series' attributes from another series; 1114 for any other object.
  int CopyFrom(const VtObject *source) override;
  // An empty sender is the series class.
  void Notify(int what, intptr_t data, const VtClassInfo *sender) override;

  // By position, then stack level, then index (plain differences).
  int CompareSeries(const VtSeries &other) const;
  // A new series' look and place: a solid fill, line and point pens of
  // style 9 (40 and 5 twips wide), shown in the plot and the legend at
  // its own index as position, slot and cluster, not stacked, a
  // straight leader for its label, and each type's default method id
  // (-1 for a type without a method set). 0.
  int SetDefaults();
  // Method ids, positions, label places and flags of `other`; not its
  // index, method, stack or plot bookkeeping.
  void CopyAttributes(const VtSeries &other);

  int GetMethodId(int chartType) const;
  VtChartMethod *GetMethod() const { return method.Get(); }
  // Holds the method (counted) until the type asks for another id.
  void SetMethod(VtChartMethod *next) { method.Assign(next); }
  // Makes the type's method for the series' id unless the current one
  // already has it (none when the type has no set). 1101 for a type
  // outside 0..26, 1100 when memory runs out.
  int SetChartType(int chartType);
  // Every type's id for the style through its set (-1 without one);
  // notifies when an id changed.
  void SetSeriesStyle(int style);
  // 1104 without a method, else the method's computation.
  int Compute(VtChartPlot *plot, VtChartDataSource *source);
  // Lays the series out through its method, as the plot's last layout
  // step; nothing without a method.
  void Draw(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *chart);

  int GetIndex() const { return index; }
  void SetIndex(int value) { index = value; }
  int GetGroupIndex() const;
  int GetMethodColumns() const { return method ? method->columnCount : 0; }

  int GetPosition() const { return position; }
  void SetPosition(int value);
  int IsStacked() const { return stacked; }
  void SetStacked(int level);
  bool IsInStack() const { return stack && stack->IsStacking(); }

  bool IsExcluded() const;
  // Refused (1004) while the method keeps the series out of the plot.
  int SetMethodOption(int value);
  bool IsHidden() const { return hidden != 0; }
  void SetHidden(int value);
  bool IsLegendHidden() const { return legendHidden != 0; }
  void SetLegendHidden(int value);
  bool UsesSecondAxis() const;
  void SetSecondAxis(int value);

  // Bookkeeping of the plot's series pass.
  int GetStackIndex() const { return stackIndex; }
  void SetStackIndex(int value) { stackIndex = value; }
  int GetSecondStackIndex() const { return secondStackIndex; }
  void SetSecondStackIndex(int value) { secondStackIndex = value; }
  int GetStackGroup() const { return stackGroup; }
  void SetStackGroup(int value) { stackGroup = value; }
  int GetClusterIndex() const { return clusterIndex; }
  void SetClusterIndex(int value) { clusterIndex = value; }
  // Bits 0 and 1 of the layout flags, as -1 or 0.
  int HasLayoutFlagA() const { return (layoutFlags & 1) != 0 ? -1 : 0; }
  int HasLayoutFlagB() const { return (layoutFlags & 2) != 0 ? -1 : 0; }
  void SetLayoutFlags(int flags) { layoutFlags = flags & 3; }
  VtSeriesStack *GetStack() const { return stack.Get(); }
  void SetStack(VtSeriesStack *next) { stack.Assign(next); }
  // Empties the stack's totals for the point count (0 without a stack).
  int ResetStackData(int points);
  // Adds the value to the stack's total at the point and answers the
  // total; the value alone without a stack.
  double AccumulateValue(int point, double value);

  // The series-wide fill and pens; point -1 (every point, as yet) gives
  // the series' own.
  const VtBrush &GetBrush() const { return brush; }
  void SetBrush(const VtBrush &next);
  const VtPen &GetLinePen() const { return linePen; }
  void SetLinePen(const VtPen &next);
  const VtBrush &GetPointBrush(int) const { return brush; }
  const VtPen &GetPointPen(int) const { return pointPen; }
  void SetPointPen(const VtPen &next);

  // The block of the series' legend text, which its legend entry lays
  // out.
  VtTextBlock &GetLabelBlock() { return legendText; }
  // The series label: 3 middle, 7 first, 8 last vertex, other none.
  int GetLabelLocation() const { return labelLocation; }
  void SetLabelLocation(int value);
  VtPoint2i GetLabelOffset() const { return labelOffset; }
  void SetLabelOffset(int x, int y);
  int GetLabelLeader() const { return labelLeader; }
  // Point labels: every point follows the series' point-label settings.
  int GetPointLabelLocation(int point) const;
  void SetPointLabelLocation(int value);
  VtPoint2i GetPointLabelOffset(int point) const;
  int GetPointLabelLeader(int point) const;
  // Every label back on its anchor.
  void ResetLabelOffsets();

  // The chart's part: the series' owner (borrowed) and its name.
  void SetChart(VtChart *owner, int seriesIndex);
  VtChart *GetChart() const { return chart; }
  // The name of the series' column from the data source ("<n>" for one
  // without a label cell) shown by the legend text; the source's status,
  // 1101 for an index outside it, and nothing changes then.
  int UpdateLabels(VtChartDataSource *source);
  const VtString &GetName() const { return name; }
  // The label blocks follow no cells any more.
  void UnlinkLabels();
  // The legend key's and the name's sizes through the method, in the
  // legend font when it is set by hand, else in the label cell's font;
  // 1104 without a method.
  int MeasureLegendEntry(VtRenderDriverBase &driver, VtChart *owner, VtPoint2f *symbol,
                         VtPoint2f *text, const VtFont &legendFont);
  // The key in `symbol` and the name at `text` (first corner top left);
  // nothing without a method.
  void DrawLegendEntry(VtRenderDriverBase &driver, VtChart *owner, const VtRect2f &symbol,
                       const VtRect2f &text, const VtFont &legendFont);

  // Item selection
  // The four selections the series' items are picked as, made for the
  // chart when the series joins it (1100 when one cannot be made).
  int AttachSelections(VtChart *owner);
  VtChSeriesSelection *GetSeriesSelection() const;
  VtChDataPointSelection *GetPointSelection() const;
  VtChSeriesLabelSelection *GetSeriesLabelSelection() const;
  VtChDataPointLabelSelection *GetPointLabelSelection() const;
  // The place of the series in the chart's series array, -1 outside one.
  int GetSeriesIndex() const;
  // A point tag names the series or its point, as the chart picks
  // (series first) and what is selected; the tag's selection is set.
  void ApplyPointTag(VtChPointTag *tag);
  void ApplyPointLabelTag(VtChPointLabelTag *tag);
  void ApplySeriesLabelTag(VtChSeriesLabelTag *tag);
  // A press on the selected series' point presses a copy of the point's
  // selection; otherwise the series is pressed. 1100 when no copy.
  int PressSelection(VtChSeriesSelection *pressed, bool extend);
  // Names the series and its data source in a data point's tag (code
  // 20139) and opens it on the driver with the chart's tag sink; close it
  // with vt_end_item.
  void BeginPointTag(VtDeviceDriver &driver, VtChPointTag *tag);
  // The corners (window pixels) and extent (twips) of the label of the
  // point (-1 the series label); 1004 while labels are not laid out.
  int GetLabelFrame(int point, VtPath2i *corners, VtPoint2i *extent) const;
  // What the drawing methods read
  // The block a point's data label is drawn in: every point shares the
  // series' block, whose margin is the label's spacing.
  VtTextBlock &GetPointLabelBlock(int) { return pointLabel; }
  // The point's marker: size 0 (the default) draws none.
  const VtMarker &GetPointMarker(int) const { return pointMarker; }
  void SetPointMarker(const VtMarker &next);
  // The point's picture, null unless it holds an image.
  const VtPicture *GetPointPicture(int) const;
  void SetPointPicture(const VtPicture &next);
  // Bar shape: sides (0 and 1 round, 4 a box) and the top-to-bottom size
  // ratio (1 straight), clamped to 0..30 and 0..100.
  int GetBarSides() const { return barSides; }
  float GetBarTaper() const { return barTaper; }
  void SetBarShape(int sides, float taper);
  // Line drawing
  // The line between the points is drawn.
  bool ShowsLine() const { return showLine != 0; }
  void SetShowLine(int value);
  // Drop lines: 0 vertical (down to the base), 1 horizontal (to the
  // value axis).
  bool HasDropLines(int which) const { return which >= 0 && which < 2 && guideLines[which] != 0; }
  void SetDropLines(int vertical, int horizontal);
  const VtPen &GetEdgePen() const { return edgePen; }
  // Smoothing kind (0 none, 1 quadratic, 2 cubic) and steps per segment.
  void GetSmoothing(int *kind, int *steps) const;
  void SetSmoothing(int kind, int steps);

  // High-low candle colours: a colour whose flag holds kAutomaticColor
  // is not set.
  static constexpr uint8_t kAutomaticColor = 1;
  const VtColor &GetUpColor() const { return risingColor; }
  const VtColor &GetDownColor() const { return fallingColor; }
  void SetUpColor(const VtColor &colour) { SetCandleColor(&risingColor, colour); }
  void SetDownColor(const VtColor &colour) { SetCandleColor(&fallingColor, colour); }
  static void SetCandleColor(VtColor *target, const VtColor &colour) {
    *target = colour;
    target->SetFlag(colour.GetFlag());  // assignment alone keeps the old flag
  }
  // Pie slices
  // The point's explode offset, a fraction of the pie's radius; 0 for a
  // point never set.
  float GetPointOffset(int point) const;
  // Point -1 sets every point already given one. 1101 for a negative
  // offset, nothing changed; 1100 when memory runs out.
  int SetPointOffset(int point, float offset);
  // The leader of the point labels: 0 none, 1 straight, 2 elbow.
  void SetPointLabelLeader(int value);

  // The series label drawn by the polar and radar elements.
  VtTextBlock &GetSeriesLabel() { return seriesLabel; }

 private:
  void Change(int32_t &field, int value);
  // The negation of layout flag A, which the methods take as their
  // absolute-values flag.
  int AbsoluteFlag() const;
  // The defaults of what is only stored and copied.
  void SetKeptDefaults();
  // The stored form's parts.
  void WriteLooks(VtArchive &archive);
  void WritePlace(VtArchive &archive);
  void WriteLists(VtArchive &archive);
  void ReadLooks(VtArchive &archive);
  void ReadPlace(VtArchive &archive, int schema);
  void ReadLists(VtArchive &archive);

  int32_t methodIds[kVtChartTypeCount] = {};
  VtBrush brush;
  VtPen linePen;
  VtPen pointPen;
  VtTextBlock legendText;
  VtRef<VtChartMethod> method;
  VtRef<VtSeriesStack> stack;
  int32_t index = 0;
  int32_t position = 0;
  int32_t stacked = 0;
  int32_t methodOption = 0;
  int32_t hidden = 0;
  int32_t legendHidden = 0;
  int32_t secondAxis = 0;
  int32_t stackIndex = 0;
  int32_t secondStackIndex = 0;
  int32_t stackGroup = 0;
  int32_t clusterIndex = 0;
  int32_t layoutFlags = 0;
  int32_t labelLocation = 0;
  int32_t labelLeader = 0;
  VtPoint2i labelOffset;
  int32_t pointLabelLocation = 0;
  int32_t pointLabelLeader = 0;
  VtChart *chart = nullptr;  // borrowed: the chart holds the series
  VtString name;
  // Item selection: series, point, series label, point label.
  VtObjectRef selections[4];
  // What the drawing methods read
  VtTextBlock pointLabel;
  VtMarker pointMarker = vt_series_no_marker();
  VtPicture pointPicture;
  int32_t barSides = 4;
  float barTaper = 1.0f;
  // Stored and copied for the drawing methods and point records to come;
  // nothing here reads them yet.
  VtPen edgePen;
  int32_t showLine = 0;
  int32_t guideLines[3] = {};
  int32_t smoothingKind = 0;
  int32_t smoothingSegments = 0;
  int32_t statisticLines = 0;
  int32_t statisticStyles[5] = {};
  float labelParameter = 0;
  VtPoint2i labelAnchor;
  VtTextBlock seriesLabel;
  int32_t pointLabelContents = 0;
  int32_t automaticMarker = 0;
  int32_t seriesOption = 0;
  VtColor risingColor{0, 0, 0, kAutomaticColor};
  VtColor fallingColor{0, 0, 0, kAutomaticColor};
  // Pie slices: explode offsets by point (VtFloat, null for none).
  VtArray pointOffsets;
};

#endif
