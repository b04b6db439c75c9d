// One data series of a chart: its place among the grid's columns, its
// drawing method for each chart type, its look (pens, brush, marker,
// picture, line, statistic lines), per-point overrides and labels, its
// slot and stack in the plot, whether it is hidden, and its legend text.
// Every setter that changes something tells the series' observers (the
// chart) once: event 0x22 point, 0x23 point label, 0x24 series, 0x25
// series label in the low byte, the change kind in the high byte, and a
// record of 16-bit values (series index, then point index for the point
// events, then the kind).
//
// Stored form (schema 2; schema 1 has no name): line pen, point pen,
// brush; the picture (null allowed) and the point records as object
// references; show line, three guide-line flags, edge pen; smoothing
// segments, statistic lines, method option, hidden, legend hidden, slot,
// cluster index, position, stacking; float label parameter, label offset
// and anchor; the name, the series label and the legend text as
// objects; point-label contents, second axis, automatic marker, marker;
// series option, bar sides, float bar taper, rising and falling colours;
// the index; short 27 and the method ids, short 5 and the statistic
// styles, all shorts; shorts smoothing kind, label location, label
// leader, point-label location and leader; then the object part.
// Reading sets the fields without notifying; counted lists keep their
// first 27 and 5 entries.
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
#include "vt/graphics/picture.h"
#include "vt/graphics/text_block.h"
#include "vt/lib/observer.h"
#include "vt/plot/method_set.h"
#include "vt/plot/series_label.h"
#include "vt/plot/series_point.h"
#include "vt/plot/series_stack.h"

class VtChart;
struct SeriesEntry;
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

// The series' notification events (low byte; the change kind goes in the
// high byte).
constexpr int VT_SERIES_POINT_CHANGED = 0x22;
constexpr int VT_SERIES_POINT_LABEL_CHANGED = 0x23;
constexpr int VT_SERIES_CHANGED = 0x24;
constexpr int VT_SERIES_LABEL_CHANGED = 0x25;
// Change kinds.
enum VtSeriesChange : int {
  kVtSeriesRedraw = 1,
  kVtSeriesOffsets = 2,
  kVtSeriesLooks = 5,
  kVtSeriesLabelContents = 6,
  kVtSeriesLegend = 8,
  kVtSeriesName = 10,
  kVtSeriesLayout = 16,
  kVtSeriesHidden = 24,
};

class VtSeries : public VtObject, public VtObserverLink {
  VT_CLASS(VtSeries)

 public:
  // Integers 0, no references, automatic colours, statistic width 20.
  VtSeries();
  VtSeries(const VtSeries &) = delete;
  VtSeries &operator=(const VtSeries &) = delete;
  ~VtSeries() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsPersistent() const override { return true; }
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  // A series' attributes from another series; 1114 for any other object.
  int CopyFrom(const VtObject *source) override;
  // An empty sender is the series class.
  void Notify(int what, intptr_t data, const VtClassInfo *sender) override;

  // The colour of series group n: a 28-step cycle of six hues and grey
  // in two intensities and two tints.
  static VtColor MakeAutomaticColor(int group);

  // By position, then stack level, then index (plain differences).
  int CompareSeries(const VtSeries &other) const;
  // Every attribute to its default: automatic colours of the group, a
  // solid fill, line and point pens of style 9 (40 and 5 twips wide),
  // shown in the plot and the legend at its own index as position, slot
  // and cluster, not stacked, a straight leader for its label, and each
  // type's default method id. 0.
  int SetDefaults();
  // Everything of `other` but its method, stack and selections: point
  // records cloned, label blocks and name assigned (each label showing
  // its own series' name where the other's showed the other's). The
  // first failing copy's status, the plain fields unchanged then.
  int CopyAttributes(const VtSeries &other);

  // Drawing methods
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
  int GetMethodColumns() const { return method ? method->columnCount : 0; }
  // The method's variant; 0 without a method.
  int GetMethodVariant() const { return method ? method->variant : 0; }
  // The method adds the series' values to the value axes' ranges; 1104
  // without a method.
  int AddToAxisRanges(VtChartPlot *plot, VtChartDataSource *source);
  // The automatic marker, then the method lays the series out, as the
  // plot's last layout step; nothing without a method.
  void Draw(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *chart);
  // Forwarded to the method; 0 (nothing) without one.
  void PrepareLayout(VtChartPlot *plot);
  bool CanShareSlot() const { return method && method->IsStackable(); }
  bool IsClustered() const { return method && method->TakesClusterSlot(); }
  bool GetStackFlagA() const { return method && method->GetStackFlag1(); }
  bool GetStackFlagB() const { return method && method->GetStackFlag2(); }
  bool MethodSupportsSecondAxis() const { return method && method->SupportsSecondAxis(); }
  // The plot point of the value origin: where the value axis and the X
  // axis cross with a method, else the axis minimums (0 for a minimum
  // below 0).
  VtPoint2f GetBasePoint(VtChartPlot *plot) const;

  // Identity
  int GetIndex() const { return index; }
  void SetIndex(int value) { index = value; }
  int GetGroupIndex() const;
  // The grid column whose cells a point shows and whose label names the
  // series: its own, or the next one (the Y) for a series whose own
  // column holds its X values.
  int GetValueColumn() const;
  // The place of the series in the chart's series array, -1 outside one.
  int GetSeriesIndex() const;

  // Series appearance
  const VtPen &GetLinePen() const { return linePen; }
  void SetLinePen(const VtPen &next);
  const VtPen &GetPointPenDefault() const { return pointPen; }
  void SetPointPenDefault(const VtPen &next);
  const VtBrush &GetBrush() const { return brush; }
  void SetBrush(const VtBrush &next);
  const VtPen &GetEdgePen() const { return edgePen; }
  void SetEdgePen(const VtPen &next);
  int GetPointFlag() const { return automaticMarker; }
  void SetPointFlag(int flag);
  // Rising and falling fills of high-low points: a colour whose flag
  // holds kAutomaticColor is not set (drawn white and black).
  static constexpr uint8_t kAutomaticColor = 1;
  const VtColor &GetRisingColor() const { return risingColor; }
  const VtColor &GetFallingColor() const { return fallingColor; }
  void SetRisingColor(const VtColor &colour);
  void SetFallingColor(const VtColor &colour);
  static void SetCandleColor(VtColor *target, const VtColor &colour) {
    *target = colour;
    target->SetFlag(colour.GetFlag());  // assignment alone keeps the old flag
  }
  // An automatic colour takes the line pen's red, green and blue.
  void ApplyAutomaticColor(VtColor *colour) const;
  // When `colour` differs from the fill, point pen, rising or falling
  // colour, each of those that is automatic follows the line pen.
  void ApplyAutomaticColors(const VtColor &colour);
  // Sides of a 3D bar, 1..30; taper 0..100.
  int GetBarSides() const { return barSides; }
  void SetBarSides(int n);
  float GetBarTaper() const { return barTaper; }
  void SetBarTaper(float x);
  int GetShowLine() const { return showLine; }
  void SetShowLine(int flag);
  // Smoothing kind (0 none, 1 or 2 smoothed; others 0) and segments per
  // interval, 2..50.
  void GetSmoothing(int *kind, int *segments) const;
  void SetSmoothing(int kind, int segments);
  // Guide lines: 1 between a point's two element points, 2 across to the
  // value axis, 3 not drawn.
  int GetGuideLines1() const { return guideLines[0]; }
  int GetGuideLines2() const { return guideLines[1]; }
  int GetGuideLines3() const { return guideLines[2]; }
  void SetGuideLines1(int flag);
  void SetGuideLines2(int flag);
  void SetGuideLines3(int flag);
  // Statistic lines: bits 1, 2, 4, 8, 16; a style per kind (any other
  // kind is kind 1's).
  int GetStatisticLines() const { return statisticLines; }
  void SetStatisticLines(int bits);
  int GetStatisticStyle(int kind) const;
  void SetStatisticStyle(int kind, int style);
  const VtColor &GetStatisticColor() const { return statisticPen.colour; }
  // Red, green, blue; clears the automatic flag.
  void SetStatisticColor(const VtColor &colour);
  float GetStatisticWidth() const { return statisticPen.width; }
  void SetStatisticWidth(float width);
  void SetStatisticPenFrom(const VtPen &pen);
  // The statistic pen for a kind: an automatic colour takes the line
  // pen's, a negative width min(30, line width).
  const VtPen &GetStatisticPen(int kind);
  int GetSecondAxis() const { return secondAxis; }
  void SetSecondAxis(int flag);
  bool UsesSecondAxis() const;
  int GetSeriesOption() const { return seriesOption; }
  void SetSeriesOption(int n);
  // Ignored while the method holds its series out of the plot.
  void SetMethodOption(int n);
  // Left out of the plot's slots, drawing and legend.
  bool IsMethodOptionSet() const;

  // Placement in the plot
  int GetPosition() const { return position; }
  void SetPosition(int value);
  int IsStacked() const { return stacked; }
  void SetStacked(int level);
  bool IsInStack() const { return stack && stack->IsStacking(); }
  bool IsHidden() const { return hidden != 0; }
  void SetHidden(int value);
  bool IsLegendHidden() const { return legendHidden != 0; }
  void SetLegendHidden(int value);

  // The series entry of an old chart record: brush, marker, line and
  // point pens, slot, stacking, smoothing, visibility, value axis and
  // point labels. Reading answers the label location's status; writing
  // leaves the entry's data references and label byte as they are.
  int FromSeriesRecord(const SeriesEntry &entry);
  void ToSeriesRecord(SeriesEntry *entry) const;
  int GetSlot() const { return slot; }
  void SetSlot(int value) { slot = value; }
  int GetSecondStackIndex() const { return secondStackIndex; }
  void SetSecondStackIndex(int value) { secondStackIndex = value; }
  int GetClusterIndex() const { return clusterIndex; }
  void SetClusterIndex(int value) { clusterIndex = value; }
  // Bits 0 and 1 of the layout flags, as -1 or 0.
  int HasLayoutFlagA() const { return (layoutFlags & 1) != 0 ? -1 : 0; }
  int HasLayoutFlagB() const { return (layoutFlags & 2) != 0 ? -1 : 0; }
  void SetLayoutFlagA(int flag) { layoutFlags = (layoutFlags & ~1) | (flag != 0 ? 1 : 0); }
  void SetLayoutFlagB(int flag) { layoutFlags = (layoutFlags & ~2) | (flag != 0 ? 2 : 0); }
  void SetLayoutFlags(int flags) { layoutFlags = flags & 3; }
  VtSeriesStack *GetStack() const { return stack.Get(); }
  void SetStack(VtSeriesStack *next) { stack.Assign(next); }
  // The stack's totals for the point count (0 without a stack).
  int ResetStack(int points);
  // The running total of the point after adding the value; the value
  // alone without a stack.
  double AccumulateValue(int point, double value);

  // Series label and legend text
  VtSeriesLabel &GetSeriesLabel() { return seriesLabel; }
  void SetSeriesLabel(const VtSeriesLabel &label);
  VtBackdrop *GetLabelBackdrop() const { return seriesLabel.GetBackdrop(); }
  void SetLabelBackdrop(VtBackdrop *backdrop);
  // The series label: 3 middle, 7 first, 8 last vertex, other none.
  int GetLabelLocation() const { return labelLocation; }
  void SetLabelLocation(int code);
  int GetLabelLeader() const { return labelLeader; }
  void SetLabelLeader(int kind);
  float GetLabelParameter() const { return labelParameter; }
  void SetLabelParameter(float x);
  VtPoint2i GetLabelOffset() const { return labelOffset; }
  void SetLabelOffset(VtPoint2i point);
  VtPoint2i GetLabelAnchor() const { return labelAnchor; }
  void SetLabelAnchor(VtPoint2i point);
  // The series label's outline appended to `path`.
  void AppendLabelOutline(VtPath2i *path) const;
  VtTextBlock &GetLegendText() { return legendText; }
  VtString *GetLegendTextText() const { return legendText.GetText(); }
  void SetLegendText(const VtTextBlock &block);
  // A new copy of the legend text, trimmed; null without one.
  VtString *GetSeriesName() const;
  // The last name the data source gave.
  const VtString &GetName() const { return name; }
  // Every point label's offset and the series label's to (0, 0), quietly.
  void ResetLabelOffsets();
  // Leading blanks go; an empty text becomes the number n + 1.
  static void TrimName(VtString *text, int n);

  // The chart's part
  // Binds the series to the chart under the index and makes its four
  // selections.
  void SetChart(VtChart *owner, int seriesIndex);
  VtChart *GetChart() const { return chart; }
  // The name of the series' column from the data source, shown by the
  // series label and legend text, which follow the label cells; the
  // source's status, 1101 for an index outside it, nothing changed then.
  int UpdateLabels(VtChartDataSource *source);
  // The label blocks follow no cells any more.
  void UnlinkLabels();

  // Point records and per-point appearance
  VtSeriesPoint *FindPoint(int n) const;
  // The record of point n, made when missing: 1104 for n < 0, 1100
  // without memory.
  int GetPointRecord(int n, VtSeriesPoint **out);
  int GetPointElement(int n, VtSeriesPointElement **out);
  int GetPointLabelRecord(int n, VtSeriesPointLabel **out);
  VtSeriesPointElement *GetPointElementOverride(int n) const;
  VtSeriesPointLabel *GetPointLabelOverride(int n) const;
  bool HasPointElement(int n) const { return GetPointElementOverride(n) != nullptr; }
  bool HasPointLabelOverride(int n) const { return GetPointLabelOverride(n) != nullptr; }
  const VtBrush &GetPointBrush(int n) const;
  const VtPen &GetPointPen(int n) const;
  const VtMarker &GetPointMarker(int n) const;
  // The picture, null without one.
  const VtPicture *GetPointPicture(int n) const;
  bool HasPointMarker(int n) const { return GetPointMarker(n).symbol > 0; }
  // Point n < 0 sets the series' own; others the point's override. The
  // status of making the override.
  int SetPointBrush(int n, const VtBrush &value);
  int SetPointPen(int n, const VtPen &value);
  int SetMarker(int n, const VtMarker &value);
  int SetMarkerVariant(int n, int variant);
  int SetPicture(int n, VtPicture *picture);
  // Explode offset; n < 0 writes every point of the chart's data (a
  // point without a record gets one unless the offset is 0). 1101 for a
  // negative offset, nothing changed; 1100 when a record cannot be made.
  float GetPointOffset(int n) const;
  int SetPointOffset(int n, float offset);
  void ClearPointAppearance(int n);
  void ClearPointLabels(int n);

  // Point labels (n < 0: the series' settings)
  int GetPointLabelLocation(int n) const;
  int SetPointLabelLocation(int n, int code);
  void GetPointLabelContents(int n, int *customMark, int *flags) const;
  int SetPointLabelContents(int n, int customMark, int flags);
  int GetPointLabelLeader(int n) const;
  int SetPointLabelLeader(int n, int kind);
  const VtFont &GetPointLabelFont(int n) const;
  int SetLabelFont(int n, const VtFont &font);
  VtBackdrop *GetPointLabelBackdrop(int n) const;
  int SetPointLabelBackdrop(int n, VtBackdrop *backdrop);
  const VtTextPlacement &GetPointLabelPlacement(int n) const;
  int SetPointLabelPlacement(int n, const VtTextPlacement &placement);
  VtPoint2i GetPointLabelOffset(int n) const;
  int SetPointLabelOffset(int n, VtPoint2i point);
  VtPoint2i GetPointLabelAnchor(int n) const;
  int SetPointLabelAnchor(int n, VtPoint2i point);
  // A text set by hand, kept from then on; 1104 for n < 0.
  int SetPointLabelText(int n, VtString *text);
  VtString *GetPointLabelText(int n) const;
  // The point's label block with its override's (or the template's)
  // backdrop, font and placement; the template without a record.
  VtSeriesLabel &GetPointLabelBlock(int n);
  // The template's looks into every record without a label override.
  void ApplyPointLabelTemplate();
  // Builds point n's label text from its content flags: the series name,
  // the category name, the value text of the method, the percentage with
  // the host's message MSG_PERCENT_SIGN; lines joined by CR LF.
  int UpdatePointLabelText(VtChart *owner, VtChartPlot *plot, VtChartDataSource *source, int n,
                           double value, double fraction);
  void AppendPointLabelOutlines(int n, VtPath2i *path) const;
  // A new string: the category label of point n, trimmed; null without
  // memory.
  VtString *GetCategoryName(VtChartDataSource *source, int n) const;
  // The corners (window pixels) and extent (twips) of the label of the
  // point (-1 the series label); 1004 while the label has no outline.
  int GetLabelFrame(int point, VtPath2i *corners, VtPoint2i *extent) const;

  // Legend entries and picking
  // The legend key's and the name's sizes through the method, in the
  // legend font when it is set by hand, else in the label cell's font;
  // 1104 without a method.
  int MeasureLegendEntry(VtRenderDriverBase &driver, VtChart *owner, VtPoint2f *symbol,
                         VtPoint2f *text, const VtFont &legendFont);
  // The key in `symbol` and the name at `text` (first corner top left);
  // nothing without a method.
  void DrawLegendEntry(VtRenderDriverBase &driver, VtChart *owner, const VtRect2f &symbol,
                       const VtRect2f &text, const VtFont &legendFont);
  VtChSeriesSelection *GetSeriesSelection() const;
  VtChDataPointSelection *GetPointSelection() const;
  VtChSeriesLabelSelection *GetSeriesLabelSelection() const;
  VtChDataPointLabelSelection *GetPointLabelSelection() const;
  // Clears the cached outline of each selection.
  void UpdateSelections();
  // A pick answers with the series or its point, as the chart picks
  // (series first) and what is selected; the tag's selection is set.
  void UpdatePointSelection(VtChPointTag *tag);
  void UpdatePointLabelSelection(VtChPointLabelTag *tag);
  void UpdateLabelSelection(VtChSeriesLabelTag *tag);
  // A press on the selected series' point presses a copy of the point's
  // selection; otherwise the series is pressed. 1100 when no copy.
  int HandleMouseDown(VtChSeriesSelection *pressed, bool extend);
  // Names the series and its data source in a data point's tag (code
  // 20139) and opens it on the driver with the chart's tag sink; close it
  // with vt_end_item.
  void BeginPick(VtDeviceDriver &driver, VtChPointTag *tag);

 private:
  // Stores a changed value and notifies the series event of that kind.
  void Change(int32_t &field, int value, int kind);
  void NotifyChanged(int kind);
  void NotifyPointChanged(int n, int kind);
  void NotifyPointLabelChanged(int n, int kind);
  void NotifyLabelChanged(int kind);
  void NotifyEvent(int event, int kind, int n, bool withPoint);
  // The negation of layout flag A, which the methods take as their
  // absolute-values flag.
  int AbsoluteFlag() const;
  int AttachSelections(VtChart *owner);
  int CopyPoints(const VtSeries &other);
  void CopyPlainFields(const VtSeries &other);
  void ShowName(VtTextBlock *block);
  // Every label block that showed `from`'s name shows this series' name.
  void ShowOwnName(const VtSeries &from);
  void SetDefaultLooks();
  void SetDefaultPlace();
  // The label block of point n placed at its anchor + offset.
  void PlacePointLabel(int n);
  // Stores a point-label setting of the series and applies the template;
  // whether the setting changed.
  bool SetSeriesLabelSetting(int32_t *field, int value);
  // Fills a new label override from the series' point-label settings.
  void InitLabelOverride(VtSeriesPointLabel *made) const;
  // The stored form's parts.
  void WriteLooks(VtArchive &archive);
  void WritePlace(VtArchive &archive);
  void WriteLists(VtArchive &archive);
  void ReadLooks(VtArchive &archive);
  void ReadPlace(VtArchive &archive, int schema);
  void ReadLists(VtArchive &archive);

  int32_t methodIds[kVtChartTypeCount] = {};
  VtPen linePen;
  VtPen pointPen;
  VtBrush brush;
  VtRef<VtPicture> picture;
  VtArray points;
  int32_t guideLines[3] = {};
  VtPen edgePen;
  int32_t showLine = 0;
  int32_t smoothingKind = 0;
  int32_t smoothingSegments = 0;
  int32_t statisticLines = 0;
  int32_t statisticStyles[5] = {};
  VtPen statisticPen;
  int32_t methodOption = 0;
  int32_t legendHidden = 0;
  int32_t hidden = 0;
  int32_t slot = 0;
  int32_t secondStackIndex = 0;
  int32_t clusterIndex = 0;
  int32_t position = 0;
  int32_t stacked = 0;
  int32_t labelLocation = 0;
  int32_t labelLeader = 0;
  float labelParameter = 0;
  VtPoint2i labelOffset;
  VtPoint2i labelAnchor;
  // Declared before the blocks that may show it, so they let it go first.
  VtString name;
  VtSeriesLabel seriesLabel;
  VtTextBlock legendText;
  VtSeriesLabel pointLabelTemplate;
  int32_t pointLabelLocation = 0;
  int32_t pointLabelContents = 0;
  int32_t pointLabelLeader = 0;
  int32_t secondAxis = 0;
  int32_t automaticMarker = 0;
  VtMarker marker;
  int32_t seriesOption = 0;
  int32_t barSides = 0;
  float barTaper = 0;
  VtColor risingColor{0, 0, 0, kAutomaticColor};
  VtColor fallingColor{0, 0, 0, kAutomaticColor};
  int32_t layoutFlags = 0;
  VtRef<VtSeriesStack> stack;
  VtRef<VtChartMethod> method;
  int32_t index = 0;
  VtChart *chart = nullptr;  // borrowed: the chart holds the series
  // Item selection: series, point, series label, point label.
  VtObjectRef selections[4];
};

#endif
