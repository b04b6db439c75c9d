// The persistent model of one chart axis: whether it and its title show,
// its scale settings (type, fixed range, divisions, log base, percent
// basis, date units), where it crosses the other axis, its pens, tick
// marks, title and scale label blocks. A plot owns four, by axis id: 1 the
// X (category) axis, 2 the Z (depth or series) axis, 3 the Y (value) axis,
// 4 the second Y axis. The axis computes and draws nothing itself: its
// painter (counted) holds the computed scale and does the type-specific
// work; the plot painter exchanges it whenever the chart type changes.
//
// Setters compare first and do nothing for an unchanged value; numeric
// setters clamp instead of failing. Changes go to the observers as
// (code << 8) | kind with a record of 16-bit values: kind 31 the axis
// {id, 0, code}, 32 a scale label {id, 0, index, 0, code}, 33 the title
// {id, 0, code}; code 1 a pen (or a relinked title), 2 anything else.
//
// Stored form (schema 3): int hidden, titleHidden, logBase, fixedScale;
// the three pens; float tickLength, tickOutside; the title and the label
// array as object references; int keepLabelOrientation, float
// polarAxisAngle, int polarClockwise, float polarStartAngle; int unit
// counts (major, minor, base), weekdaysOnly, crossesSet; double
// crossesAt; int crossesMoveAxis, onTickMarks (schema 3); only with a
// fixed scale double fixedMinimum, fixedMaximum (schema 1: a double more),
// int majorDivisions, minorDivisions, labelInterval, tickInterval; short
// scaleType, percentBasis, tickStyle, polarAngleUnits, majorUnit,
// minorUnit, baseUnit, direction (schema 2); then the VtObject part.
// Counts read from a file are clamped as the setters clamp.
#ifndef VORLA_VT_CHART_AXIS_H
#define VORLA_VT_CHART_AXIS_H

#include <cstdint>

#include "docfile/chart_axis_record.h"
#include "vt/base/archive.h"
#include "vt/base/array.h"
#include "vt/chart/axis_painter.h"
#include "vt/chart/selection_item.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/text_block.h"
#include "vt/graphics/transform3.h"
#include "vt/lib/observer.h"

class VtAxisPlacement;
class VtAxisScaleBlock;
class VtChart;
class VtChartDataSource;
class VtDataGrid;
class VtPath2i;
class VtRenderDriverBase;
class VtSelection;

// Axis ids. Stored in documents (old records hold axes in this order).
enum VtAxisId : int {
  VT_AXIS_X = 1,
  VT_AXIS_Z = 2,
  VT_AXIS_Y = 3,
  VT_AXIS_Y2 = 4,
};

// Axis scale types.
enum VtAxisScaleType : int {
  VT_SCALE_LINEAR = 0,
  VT_SCALE_LOG = 1,
  VT_SCALE_PERCENT = 2,
};

// Notification kinds of an axis.
enum : int {
  VT_AXIS_CHANGED = 31,
  VT_AXIS_LABEL_CHANGED = 32,
  VT_AXIS_TITLE_CHANGED = 33,
};

// Display modes of the older chart records: hidden, shown without its
// title, shown with it.
enum : int {
  VT_AXIS_DISPLAY_HIDDEN = 0,
  VT_AXIS_DISPLAY_NO_TITLE = 1,
  VT_AXIS_DISPLAY_FULL = 2,
};

class VtAxis : public VtObject, public VtObserverLink {
  VT_CLASS(VtAxis)

 public:
  static constexpr int kMaxDivisions = 4000;
  static constexpr int kMaxUnitCount = 250;
  static constexpr float kMaxTickLength = 1440.0f;

  VtAxis();
  ~VtAxis() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // Any two axes are equal; the order is the classes'.
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  // 1114 unless `source` is an axis; else the title and label copies'
  // first failure, or 0 with the settings copied (see Copy).
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  virtual int CompareContents(const VtObject *) const { return 0; }
  // A null sender stands for the axis's class.
  void Notify(int what, intptr_t data, const VtClassInfo *sender) override;
  // A scale label that changed is told as a label change.
  void Update(VtObserverLink *subject, const VtClassInfo *sender, int what, intptr_t data) override;

  // Reading helpers: a new axis into a holder, or the stored axis into
  // an existing one. The archive's status.
  static int ReadRef(VtArchive &archive, VtRef<VtAxis> &holder);
  static int ReadInto(VtArchive &archive, VtAxis *axis);

  // Creation and wiring.
  using VtObserverLink::Attach;
  // Stores the id and the chart (not counted) and makes the axis's three
  // selections on the chart's plot; one that cannot be made is skipped.
  void Attach(VtChart *chart, int axisId);
  int GetId() const { return id; }
  // Takes the painter (counted) after letting it adopt the old one's
  // state; the link to a shared scale ends.
  void SetPainter(VtAxisPainter *next);
  VtAxisPainter *GetPainter() const { return painter.Get(); }
  void SetCrossAxis(VtAxis *axis) { crossAxis = axis; }
  VtAxis *GetCrossAxis() const { return crossAxis; }
  void SetOnTickMarksAllowed(int flag) { onTickMarksAllowed = flag; }
  void SetIncludeZero(int flag) { includeZero = flag; }
  int GetIncludeZero() const { return includeZero; }

  // Attributes.
  void SetHidden(int flag);
  // For the span of one drawing: nobody is told.
  void SetHiddenQuietly(int flag) { hidden = flag; }
  int IsHidden() const { return hidden; }
  void SetTitleHidden(int flag);
  int IsTitleHidden() const { return titleHidden; }
  // Whether it changed.
  int SetScaleType(int type);
  int GetScaleType() const { return scaleType; }
  void SetPercentBasis(int basis);
  int GetPercentBasis() const { return percentBasis; }
  // Fixing drops the painter without telling anyone; unfixing notifies.
  void SetFixedScale(int flag);
  int IsFixedScale() const { return fixedScale; }
  // The linked axis's fixed flag while linked, else this axis's.
  int IsFixedScaleEffective() const;
  void SetFixedMinimum(double value);
  void SetFixedMaximum(double value);
  double GetFixedMinimum() const { return fixedMinimum; }
  double GetFixedMaximum() const { return fixedMaximum; }
  // Clamped to 1..4000.
  void SetMajorDivisions(int count);
  void SetMinorDivisions(int count);
  // The user's counts, whatever the painter computed.
  int GetUserMajorDivisions() const { return majorDivisions; }
  int GetUserMinorDivisions() const { return minorDivisions; }
  void SetLabelInterval(int count);
  void SetTickInterval(int count);
  void ResetLabelInterval() { SetLabelInterval(1); }
  void ResetTickInterval() { SetTickInterval(1); }
  int GetLabelInterval() const { return labelInterval; }
  int GetTickInterval() const { return tickInterval; }
  void SetLogBase(int base);
  int GetLogBase() const { return logBase; }
  void SetMajorUnit(int unit, int count);
  void SetMinorUnit(int unit, int count);
  void SetBaseUnit(int unit, int count);
  int GetMajorUnit() const { return majorUnit; }
  int GetMajorUnitCount() const { return majorUnitCount; }
  int GetMinorUnit() const { return minorUnit; }
  int GetMinorUnitCount() const { return minorUnitCount; }
  int GetBaseUnit() const { return baseUnit; }
  int GetBaseUnitCount() const { return baseUnitCount; }
  // The date interval code a date axis builds its scale from: the major
  // unit.
  int GetDateInterval() const { return majorUnit; }
  void SetOnTickMarks(int flag);
  int IsOnTickMarks() const { return onTickMarksAllowed != 0 && onTickMarks != 0 ? -1 : 0; }
  void SetCrossesSet(int flag);
  int IsCrossesSet() const { return crossesSet; }
  void SetCrossesAt(double value);
  double GetCrossesAt() const { return crossesAt; }
  void SetCrossesMoveAxis(int flag);
  int GetCrossesMoveAxis() const { return crossesMoveAxis; }
  void SetLinePen(const VtPen &pen);
  void SetMajorGridPen(const VtPen &pen);
  void SetMinorGridPen(const VtPen &pen);
  const VtPen &GetLinePen() const { return linePen; }
  // The linked axis's pens while plain style is on and one is linked.
  const VtPen &GetMajorGridPen() const;
  const VtPen &GetMinorGridPen() const;
  void SetTickStyle(int style);
  int GetTickStyle() const { return tickStyle; }
  // Clamped to 0..1440 twips.
  void SetTickLength(float twips);
  float GetTickLength() const { return tickLength; }
  // How far ticks reach outside the line: half the length across it
  // (style 2), the length outside (3), else 0.
  void UpdateTickOutside();
  float GetTickOutside() const { return tickOutside; }
  VtTextBlock &GetTitle() { return title; }
  const VtTextBlock &GetTitle() const { return title; }
  // Copies a differing block into the title; null is ignored.
  void SetTitle(const VtTextBlock *block);
  // The title text follows the grid's title cells of this axis id; a
  // null grid ends the link.
  void SetTitleLink(VtDataGrid *grid);
  void SetKeepLabelOrientation(int flag);
  int GetKeepLabelOrientation() const { return keepLabelOrientation; }
  // For a painter that sets the option only while it lays out.
  void SetKeepLabelOrientationQuietly(int flag) { keepLabelOrientation = flag; }
  void SetPolarAxisAngle(float angle);
  float GetPolarAxisAngle() const { return polarAxisAngle; }
  void SetWeekdaysOnly(int flag);
  int GetWeekdaysOnly() const { return weekdaysOnly; }
  void SetPolarAngleUnits(int units) { polarAngleUnits = units; }
  int GetPolarAngleUnits() const { return polarAngleUnits; }
  void SetPolarClockwise(int flag) { polarClockwise = flag; }
  int GetPolarClockwise() const { return polarClockwise; }
  void SetPolarStartAngle(float angle) { polarStartAngle = angle; }
  float GetPolarStartAngle() const { return polarStartAngle; }

  // Scale labels: one block per label row, made on demand.
  int GetScaleLabelCount() const { return labels.GetSize(); }
  VtAxisScaleBlock *GetScaleLabel(int index) const;
  // Grows the array to hold `index`; a block equal to the one there
  // changes nothing; else it is stored, formatted by the painter,
  // observed, and the label change told. 0, or the array's or the
  // observer list's failure (1100).
  int SetScaleLabel(int index, VtAxisScaleBlock *block);
  VtArray &GetLabels() { return labels; }

  // The display mode of the older records over the two hidden flags.
  int GetDisplayMode() const;
  void SetDisplayMode(int mode);
  // Labels are not drawn while set.
  void SetLabelsOff(int flag) { labelsOff = flag; }
  int AreLabelsOff() const { return labelsOff; }

  // Notification senders.
  void NotifyAxis(int code);
  void NotifyLabel(int index, int code);
  void NotifyTitle(int code);

  // Scale queries: the painter's computed scale, else the user's.
  double GetMinimum() const;
  double GetMaximum() const;
  int GetMajorDivisions() const;
  int GetMinorDivisions() const;
  // 1 without a painter; category painters answer 0.
  int IsValueScale() const;
  // Into and out of the scale's own units (logarithms for a log scale);
  // unchanged without a painter.
  double MapValue(double value) const;
  double UnmapValue(double value) const;
  int IsLinked() const { return linkedAxis != nullptr; }
  VtAxis *GetLinkedAxis() const { return linkedAxis; }
  // Takes the other axis's scale as its own. -1 when linked; 0 when
  // either has no painter, this scale is fixed or holds data of its own,
  // or the other is itself linked.
  int LinkScaleFrom(VtAxis *other);
  // Ends a link; unless fixed, the painter's scale is empty again.
  void InvalidateScale();
  int IsScaleEmpty() const { return scaleEmpty; }

  // Forwarders to the painter: nothing without one.
  void SetComputedMinimum(double value);
  void SetComputedMaximum(double value);
  void SetComputedDivisions(int count);
  void SetScaleStep(double step);
  void ComputeScaleStep();
  // Widens the computed scale by `low` and `high`, the values of cell
  // (row, column); nothing while the scale is fixed.
  void FeedRange(int row, int column, double low, double high);
  // The percent totals from the data.
  void UpdateFromData(const VtChartDataSource *source);
  int GetLabelRowCount(const VtChartDataSource *source);
  // The interval's nice scale for `count` divisions; 1 without one.
  int SetScaleDivisions(int count);
  // The cell through the scale; 0 with both outputs 0.0 without one.
  int GetDataValue(const VtChartDataSource *source, int row, int column, double *value,
                   double *second) const;
  // Unless the scale is fixed: the computed range reaches zero when
  // `flag` is set, and an empty one is widened.
  void ApplyIncludeZero(int flag = -1);

  // Layout state the plot sets.
  int GetDirection() const { return direction; }
  void SetDirection(int value) { direction = static_cast<int16_t>(value); }
  float GetLength() const { return length; }
  void SetLength(float value) { length = value; }
  float GetOffset() const { return offset; }
  void SetOffset(float value) { offset = value; }
  int IsPlainStyle() const { return plainStyle; }
  void SetPlainStyle(int flag) { plainStyle = flag; }

  // The frame the placement gave the last layout: signs of +-1 for the
  // direction positions grow in, the side labels lie on, every painter
  // position and the cross extent (grid lines, walls).
  int GetDirectionSign() const { return directionSign; }
  int GetLabelSide() const { return labelSide; }
  int GetScaleSign() const { return scaleSign; }
  int GetCrossSign() const { return crossSign; }
  int GetCrossDirection() const { return crossDirection; }
  float GetCrossExtent() const { return crossExtent; }
  VtPoint3f GetOrigin() const { return origin; }
  const VtTransform3 &GetPlaceTransform() const { return placeTransform; }
  const VtTransform3 &GetLineTransform() const { return lineTransform; }
  int GetPlaceCode() const { return placeCode; }
  int GetLineCode() const { return lineCode; }
  // The plot's depth behind the axis (0 in 2D); the plot painters set it.
  float GetDepth() const { return depth; }
  void SetDepth(float value) { depth = value; }
  // Grid lines of a 3D axis first run back from the tick to the depth.
  int GetGridDepth() const { return gridDepth; }
  void SetGridDepth(int flag) { gridDepth = flag; }
  float GetUnitLength() const { return unitLength; }
  // Also gives the painter's interval the length times the direction
  // sign.
  void SetUnitLength(float value);
  float GetLabelBand() const { return labelBand; }
  int IsLaidOut() const { return laidOut; }
  int IsSecondPass() const { return secondPass; }
  // Labels and title go into the scene as 3D text.
  int AreLabels3D() const { return labels3D; }
  // The negation of the last facing test.
  int LabelsFaceAway() const { return labelsFacing == 0 ? -1 : 0; }
  // The facing test's answer itself, which orders the chart's elements;
  // layouts set it.
  int GetLabelsFacing() const { return labelsFacing; }
  void SetLabelsFacing(int value) { labelsFacing = value; }

  // Layout, driven by the plot painter once per plot layout: Measure all
  // four axes, Fit them while any needs more room, Layout X, the second
  // Y before a Y linked to it, Z, then FinishLayout all four.
  // The painter's measure answer; 0 without a painter. Category painters
  // take the two counts (the plot's Z categories and series).
  int Measure(VtRenderDriverBase *driver, VtChart *chart, const VtChartDataSource *source,
              VtAxisPlacement *placement, int count1, int count2);
  // Nonzero when the axis needs more room.
  int Fit(VtRenderDriverBase *driver, const VtChartDataSource *source, VtAxisPlacement *placement,
          int fitFlag);
  void Layout(VtRenderDriverBase *driver, const VtChartDataSource *source,
              VtAxisPlacement *placement);
  // The surface axis: the offset and length of the plot's Y axis, a
  // plain frame, no crossing.
  void LayoutAsCompanion(VtRenderDriverBase *driver, float at, float companionLength);
  // An axis whose labels go into the scene draws its body at once.
  void FinishLayout(VtRenderDriverBase *driver, const VtChartDataSource *source);
  // Clears labels3D and makes the label blocks of every label row, each
  // measuring with the chart's text measure `wrap`. -1.
  int PrepareLabels(int chartType, int projection, const VtChartDataSource *source, int wrap);
  // The block of label row `row`, made when missing; null for a row past
  // the painter's label rows.
  VtAxisScaleBlock *GetLabelBlock(const VtChartDataSource *source, int chartType, int row);
  // The band the labels take beside the axis, less what the crossing
  // leaves free, plus the title; the placement's answer whether it grew.
  int SetLabelBand(VtAxisPlacement *placement, float band);

  // Positions along the axis, within -32000..32000. An index (the raw
  // value without a painter), and a value: 0 before the first layout.
  float ValueToPosition(int value) const;
  float PointToPosition(const double *value) const;
  // Where this axis lies on its cross axis.
  float GetCrossingPosition() const;
  // `point` with its coordinate along the axis direction set.
  VtPoint3f PositionToPoint(float position, VtPoint3f point) const;
  float GetEndPosition() const;
  VtPoint3f GetStartPoint(VtPoint3f point) const;
  VtPoint3f GetMidPoint(VtPoint3f point) const;
  VtPoint3f GetEndPoint(VtPoint3f point) const;
  VtPoint3f ValueToPoint(double value, VtPoint3f point) const;

  // Drawing. Every entry draws nothing while the axis is hidden, not
  // laid out or without a painter (the line needs only a painter).
  // A line in the axis frame with the line pen: a tick mark, or the axis
  // line when the painter draws it.
  void DrawTick(VtRenderDriverBase *driver, VtPoint3f from, VtPoint3f to);
  // The line in the line frame, unless that frame faces away.
  void DrawAxisLine(VtRenderDriverBase *driver);
  // The grid lines, and the scale: line, tick marks and the labels the
  // painter draws with them. Both at the axis's own position and again
  // at the crossing where it applies.
  void DrawAxisBody(VtRenderDriverBase *driver);
  void DrawScale(VtRenderDriverBase *driver, int flags);
  // Aligns the block in its frame by its orientation and draws it; the
  // labels-off flag draws nothing.
  void DrawScaleLabel(VtRenderDriverBase *driver, VtAxisScaleBlock *block, int row, int flip);
  void DrawTitle(VtRenderDriverBase *driver);
  // Selection feedback: the projected corners of the title, the points
  // of the axis line (at both positions) and the axis plane's outline.
  void AddTitleOutline(VtRenderDriverBase *driver, VtPath2i &path);
  void AddAxisOutline(VtRenderDriverBase *driver, VtPath2i &path);
  void AddPlaneOutline(VtRenderDriverBase *driver, VtPath2i &path);
  // Text at `angle` degrees in the axis frame, anchored at the record's
  // position.
  void DrawLabelText(VtRenderDriverBase *driver, const char *text, const VtTickRecord &record,
                     int angle);

  // Back to the defaults a plot starts from; everything is told.
  void Reset();

  // The chart whose element list a flat axis joins to be drawn.
  VtChart *GetChart() const { return chart; }

  // The older chart engine's record of this axis, field by field. The
  // record's title reference is overwritten, so it must hold nothing; a
  // literal title's text and font name then belong to the record (freed
  // with its data reference). Minimum and maximum are the computed ones.
  void ToAxisRecord(ChartAxis *record) const;
  // The settings of an older record, through the setters. The title text
  // itself is linked by the sheet-chart glue.
  void FromAxisRecord(const ChartAxis &record);

  // Item selections: what the axis line and ticks, the scale labels and
  // the title name while they draw, so that a pick finds them. Null
  // before Attach.
  VtChartItemSelection *GetAxisSelection() const { return axisSelection.Get(); }
  VtChartItemSelection *GetLabelSelection() const { return labelSelection.Get(); }
  VtChartItemSelection *GetTitleSelection() const { return titleSelection.Get(); }

 private:
  // Stores `value` in `field` and notifies (code 2) when it changed and
  // `notify` holds. Whether it changed.
  bool Change(int32_t &field, int value, bool notify = true);
  void ClampStoredCounts();
  // Layout and drawing helpers.
  void TakeFrame(VtAxisPlacement *placement);
  bool ShowsTitleNow() const;
  void PlaceTitle();
  int FacingTest(VtRenderDriverBase *driver) const;
  void CopyLinkedScale();
  bool CanDraw() const;
  // The title transform, turned half round for a depth axis seen square.
  void DrawBlockAside(VtRenderDriverBase &driver, VtAxisScaleBlock &block);
  VtTransform3 TitleFrame(VtRenderDriverBase *driver) const;
  // The painter moves a single copy of the axis to an automatic crossing.
  bool PainterSaysAutomatic() const;
  bool CrossingApplies() const;
  template <typename Draw>
  void AtBothPositions(VtRenderDriverBase *driver, Draw draw);
  void DropStrangeLabels();
  void ReadFixedScale(VtArchive &archive, int schema);
  void WriteFixedScale(VtArchive &archive);

  int32_t id = 0;
  int32_t hidden = 0;
  int32_t titleHidden = 0;
  int32_t scaleType = VT_SCALE_LINEAR;
  int32_t percentBasis = 2;
  int32_t fixedScale = 0;
  int32_t scaleEmpty = -1;
  double fixedMinimum = 0.0;
  double fixedMaximum = 0.0;
  int32_t majorDivisions = 1;
  int32_t minorDivisions = 2;
  int32_t labelInterval = 1;
  int32_t tickInterval = 1;
  int32_t logBase = 10;
  int32_t majorUnit = 0;
  int32_t majorUnitCount = 0;
  int32_t minorUnit = 0;
  int32_t minorUnitCount = 0;
  int32_t baseUnit = 0;
  int32_t baseUnitCount = 0;
  int32_t onTickMarks = 0;
  int32_t onTickMarksAllowed = 0;
  int32_t crossesSet = 0;
  double crossesAt = 0.0;
  int32_t crossesMoveAxis = 0;
  VtPen linePen;
  int32_t tickStyle = 0;
  float tickLength = 0.0f;
  float tickOutside = 0.0f;
  VtPen majorGridPen;
  VtPen minorGridPen;
  VtTextBlock title{50};
  VtArray labels;
  int32_t keepLabelOrientation = 0;
  int32_t polarAngleUnits = 0;
  float polarAxisAngle = 0.0f;
  int32_t polarClockwise = 0;
  float polarStartAngle = 0.0f;
  int32_t weekdaysOnly = 0;
  VtAxis *linkedAxis = nullptr;  // a sibling of the same plot
  VtAxis *crossAxis = nullptr;   // a sibling of the same plot
  VtRef<VtAxisPainter> painter;
  // Layout state.
  int16_t direction = 0;
  float length = 0.0f;
  float offset = 0.0f;
  int32_t plainStyle = 0;
  int32_t includeZero = 0;
  int32_t labelsOff = 0;
  int16_t directionSign = 1;
  int16_t labelSide = -1;
  int16_t scaleSign = 1;
  int16_t crossSign = 1;
  VtPoint3f origin;
  VtTransform3 placeTransform;
  VtTransform3 lineTransform;
  VtTransform3 titleTransform;
  VtTransform3 labelAsideTransform;  // where labels stand when moved aside
  bool labelsAside = false;
  int32_t placeCode = 6;
  int32_t lineCode = 6;
  int32_t titleCode = 5;
  int32_t sideCode = 6;
  int32_t labelsFacing = 0;
  float labelBand = 0.0f;
  int32_t crossDirection = 1;
  float crossExtent = 0.0f;
  float unitLength = 0.0f;
  float depth = 20.0f;
  int32_t gridDepth = 0;
  int32_t laidOut = 0;
  int32_t secondPass = 0;
  int32_t labels3D = 0;
  VtChart *chart = nullptr;  // the owner's owner
  // Item selections.
  VtRef<VtChartItemSelection> axisSelection;
  VtRef<VtChartItemSelection> labelSelection;
  VtRef<VtChartItemSelection> titleSelection;
};

// Text at `angle` degrees about its anchor `at` (y up): level text through
// DrawTextF, turned text fitted into its turned box.
void vt_axis_draw_text(VtRenderDriverBase &driver, const char *text, VtPoint2f at, int align,
                       int angle);

#endif
