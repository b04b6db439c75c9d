// The chart selections, one class per kind of item. Each says which
// section and objects it refers to, its identity, the event it fires
// when selected (the handler may cancel through the record's last field),
// how it is hit and shows handles, whether a press goes on to a drag, and
// where formatting commands land. Constructors taking a chart and item
// numbers build the selection of a given identity; the chart's items keep
// default-made ones as pick targets, filled by the tags of a pick pass.
#ifndef VORLA_VT_CHART_SELECTION_CLASSES_H
#define VORLA_VT_CHART_SELECTION_CLASSES_H

#include "vt/chart/selection_item.h"
#include "vt/graphics/transform3.h"

class VtAxis;
class VtChartDataSource;
class VtFont;
class VtSeries;

// Chart events the selections fire.
enum VtSelectionEvent : int {
  VT_EVENT_CHART_SELECTED = 1,
  VT_EVENT_TITLE_SELECTED = 2,
  VT_EVENT_FOOTNOTE_SELECTED = 3,
  VT_EVENT_LEGEND_SELECTED = 4,
  VT_EVENT_PLOT_SELECTED = 5,
  VT_EVENT_AXIS_SELECTED = 6,
  VT_EVENT_AXIS_LABEL_SELECTED = 7,
  VT_EVENT_AXIS_TITLE_SELECTED = 8,
  VT_EVENT_POINT_SELECTED = 9,
  VT_EVENT_POINT_LABEL_SELECTED = 10,
  VT_EVENT_SERIES_SELECTED = 11,
  VT_EVENT_SERIES_LABEL_SELECTED = 12,
};

// One font command of the window: colour, name, size or style bits.
struct VtFontCommand {
  enum Kind : int { kColor, kName, kSize, kStyle } kind = kColor;
  const VtColor *color = nullptr;
  const VtString *name = nullptr;
  int size = 0;
  int mask = 0;
  int bits = 0;
};
// The command on the font, whose default marker is then cleared.
void vt_apply_font_command(const VtFontCommand &command, VtFont *font);
VtFontCommand vt_font_color_command(const VtColor &color);
VtFontCommand vt_font_name_command(const VtString &name);
VtFontCommand vt_font_size_command(int size);
VtFontCommand vt_font_style_command(int mask, int bits);

// The whole chart: no section and no library handles; its sheet object
// shows its handles instead. Formatting reaches the chart's backdrop.
class VtChartSelection : public VtChartItemSelection {
  VT_CLASS(VtChartSelection)

 public:
  VtChartSelection() = default;
  explicit VtChartSelection(VtChart *chart);
  // The window alone.
  int CopyFrom(const VtObject *source) override;
  int Select(bool extend) override;
  void DrawHandles(VtRenderDriverBase *driver) override;
  // The chart's bounds in pixels, inset by 3.
  VtRect2i GetItemRect(VtRenderDriverBase *driver) override;
  void SetupHighlightDriver(VtRenderDriverBase *driver) override;
  int GetItemBackdrop(VtBackdrop *out) override;
  void SetItemBackdrop(const VtBackdrop &backdrop) override;
  int GetItemKind() const override { return VT_ITEM_CHART; }
  int GetItemId(ChartItemId *out) const override;
  int CheckItem() const override { return 0; }
};

// Title, footnote and legend: hit on edges, corners and body, moved and
// resized in layout editing, fonts set on the section's font.
class VtChTextSectionSelection : public VtChartItemSelection {
  VT_CLASS(VtChTextSectionSelection)

 public:
  int SetSelected(bool extend) override { return PressMovable(extend); }
  bool HitTest(VtPoint2i point) override { return HitParts(point); }
  void SetFontColor(const VtColor &color) override;
  void SetFontName(const VtString &name) override;
  void SetFontSize(int *size) override;
  void SetFontStyle(int *mask, int *bits) override;
  int Select(bool extend) override;
  int GetItemId(ChartItemId *out) const override;
  int CheckItem() const override { return 0; }

 protected:
  void ApplyFont(const VtFontCommand &command);
  // The section's font, null without one.
  virtual VtFont *GetSectionFont() const;
  virtual void SetSectionFont(const VtFont &font);
  virtual int GetEvent() const = 0;
};

class VtChTitleSelection : public VtChTextSectionSelection {
  VT_CLASS(VtChTitleSelection)

 public:
  VtChTitleSelection() = default;
  explicit VtChTitleSelection(VtChart *chart);
  int GetItemKind() const override { return VT_ITEM_TITLE; }

 protected:
  int GetEvent() const override { return VT_EVENT_TITLE_SELECTED; }
};

class VtChFootnoteSelection : public VtChTextSectionSelection {
  VT_CLASS(VtChFootnoteSelection)

 public:
  VtChFootnoteSelection() = default;
  explicit VtChFootnoteSelection(VtChart *chart);
  int GetItemKind() const override { return VT_ITEM_FOOTNOTE; }

 protected:
  int GetEvent() const override { return VT_EVENT_FOOTNOTE_SELECTED; }
};

class VtChLegendSelection : public VtChTextSectionSelection {
  VT_CLASS(VtChLegendSelection)

 public:
  VtChLegendSelection() = default;
  explicit VtChLegendSelection(VtChart *chart);
  int GetItemKind() const override { return VT_ITEM_LEGEND; }

 protected:
  VtFont *GetSectionFont() const override;
  void SetSectionFont(const VtFont &font) override;
  int GetEvent() const override { return VT_EVENT_LEGEND_SELECTED; }
};

// The plot: hit and moved like a text section; the inner area (tag code
// 20126) shows the painter's handles. An alternate press on a chart that
// may turn starts the rotate manager instead.
class VtChPlotSelection : public VtChartItemSelection {
  VT_CLASS(VtChPlotSelection)

 public:
  VtChPlotSelection() = default;
  explicit VtChPlotSelection(VtChart *chart);
  int SetSelected(bool extend) override;
  bool HitTest(VtPoint2i point) override { return HitParts(point); }
  // The rotation pointer (15) on a 3D plot that may turn while the
  // alternate key is down.
  int GetPointerShape() const override;
  int Select(bool extend) override;
  void ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) override;
  // A copy whose rectangle is the whole plot in pixels.
  VtChartItemSelection *GetAlternate() override;
  int GetItemKind() const override { return VT_ITEM_PLOT; }
  int GetItemId(ChartItemId *out) const override;
  int CheckItem() const override { return 0; }

  void DrawRotationFeedback(float rotation, float elevation, float extraRotation);
  void EraseRotationFeedback(float extraRotation);
  // The view takes the angles; the select manager takes over again.
  void ApplyRotation(float rotation, float extraRotation, float elevation);
  const VtRect2i &GetPressRect() const { return startBounds; }
  // The pointer moved on to the point.
  void MoveTo(VtPoint2i point) { TrackTo(point); }

 private:
  int StartRotation();
};

// An axis, its scale labels or its title. The identity's axis index is
// 0 X, 1 Y, 2 second Y, 3 Z; events carry the axis id.
class VtChAxisSelection : public VtChartItemSelection {
  VT_CLASS(VtChAxisSelection)

 public:
  VtChAxisSelection() = default;
  VtChAxisSelection(VtChart *chart, int axisIndex);
  int CopyFrom(const VtObject *source) override;
  int CompareFields(const VtChartItemSelection *other) const override;
  int Select(bool extend) override;
  // The axis plane's outline for the axis line, else the axis outline.
  void ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) override;
  // Fill: the wall brush for the Z axis line; line: the wall pen for the
  // X axis line, else the axis pen.
  void SetFillColor(const VtColor &color) override;
  void SetFillBackColor(const VtColor &color) override;
  void SetFillPattern(int16_t pattern) override;
  void SetLineStyle(int *style) override;
  void SetLineValueA(int *value) override;
  void SetLineValueB(int *value) override;
  void SetLineColor(const VtColor &color) override;
  void SetLineBackColor(const VtColor &color) override;
  void SetLineWidth(int width) override;
  void SetLineValueC(int16_t value) override;
  int GetItemKind() const override { return VT_ITEM_AXIS; }
  int GetItemId(ChartItemId *out) const override;
  int CheckItem() const override { return 0; }
  virtual void SetAxis(VtAxis *owner) { axis = owner; }
  VtAxis *GetAxis() const { return axis; }

 protected:
  int AxisIndex() const;
  int AxisId() const;

  VtAxis *axis = nullptr;  // not owned

 private:
  template <typename F>
  void ChangeFill(F change);
  template <typename F>
  void ChangeLine(F change);
};

class VtChAxisLabelSelection : public VtChAxisSelection {
  VT_CLASS(VtChAxisLabelSelection)

 public:
  VtChAxisLabelSelection() = default;
  VtChAxisLabelSelection(VtChart *chart, int axisIndex, int group, int first, int second);
  int CopyFrom(const VtObject *source) override;
  int CompareFields(const VtChartItemSelection *other) const override;
  int Select(bool extend) override;
  // Formatting is not the axis line's.
  void SetFillColor(const VtColor &) override {}
  void SetFillBackColor(const VtColor &) override {}
  void SetFillPattern(int16_t) override {}
  void SetLineStyle(int *) override {}
  void SetLineValueA(int *) override {}
  void SetLineValueB(int *) override {}
  void SetLineColor(const VtColor &) override {}
  void SetLineBackColor(const VtColor &) override {}
  void SetLineWidth(int) override {}
  void SetLineValueC(int16_t) override {}
  int GetItemKind() const override { return VT_ITEM_AXIS_LABEL; }
  int GetItemId(ChartItemId *out) const override;
  // The axis and its id, which the identity keeps.
  void SetAxis(VtAxis *owner) override;
  void SetLabelNumbers(int first, int second) {
    firstLabelNumber = first;
    secondLabelNumber = second;
  }

 private:
  int32_t axisId = 0;
  int32_t labelGroup = 0;
  int32_t firstLabelNumber = 0;
  int32_t secondLabelNumber = 0;
};

class VtChAxisTitleSelection : public VtChartItemSelection {
  VT_CLASS(VtChAxisTitleSelection)

 public:
  VtChAxisTitleSelection() = default;
  VtChAxisTitleSelection(VtChart *chart, int axisIndex);
  int CopyFrom(const VtObject *source) override;
  int CompareFields(const VtChartItemSelection *other) const override;
  int Select(bool extend) override;
  // The title's corners unless it is hidden.
  void ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) override;
  // The title block's backdrop (no notice when set).
  int GetItemBackdrop(VtBackdrop *out) override;
  void SetItemBackdrop(const VtBackdrop &backdrop) override;
  void SetFontColor(const VtColor &color) override;
  void SetFontName(const VtString &name) override;
  void SetFontSize(int *size) override;
  void SetFontStyle(int *mask, int *bits) override;
  int GetItemKind() const override { return VT_ITEM_AXIS_TITLE; }
  int GetItemId(ChartItemId *out) const override;
  int CheckItem() const override { return 0; }
  void SetAxis(VtAxis *owner) { axis = owner; }

 private:
  void ApplyFont(const VtFontCommand &command);

  VtAxis *axis = nullptr;  // not owned
};

// A series' place in its chart's series array (-1 for none), and the
// series at a place (null for none).
int vt_series_index_of(const VtSeries *series);
VtSeries *vt_chart_series_at(VtChart *chart, int seriesIndex);

// The identity's index of an axis: id 1 gives 0, 3 gives 1, 4 gives 2,
// 2 gives 3; -1 for anything else or no axis.
int vt_axis_item_index(const VtAxis *axis);
// The plot's axis for an identity's index, or null.
VtAxis *vt_axis_for_index(VtChart *chart, int axisIndex);

// A series: its whole outline as handles (and its legend entry's); a
// second press on a point of the selected series selects the point.
class VtChSeriesSelection : public VtChartItemSelection {
  VT_CLASS(VtChSeriesSelection)

 public:
  VtChSeriesSelection() = default;
  VtChSeriesSelection(VtChart *chart, int seriesIndex);
  int CopyFrom(const VtObject *source) override;
  int CompareFields(const VtChartItemSelection *other) const override;
  int Select(bool extend) override;
  int SetSelected(bool extend) override;
  // Through the plot's series hit test (3 pixels); a point hit prepares
  // the series' point selection.
  bool HitTest(VtPoint2i point) override;
  void ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) override;
  void DrawHandles(VtRenderDriverBase *driver) override;
  void SetFillColor(const VtColor &color) override;
  void SetFillBackColor(const VtColor &color) override;
  void SetFillPattern(int16_t pattern) override;
  void SetLineStyle(int *style) override;
  void SetLineValueA(int *value) override;
  void SetLineValueB(int *value) override;
  void SetLineColor(const VtColor &color) override;
  void SetLineBackColor(const VtColor &color) override;
  void SetLineWidth(int width) override;
  void SetLineValueC(int16_t value) override;
  int GetItemKind() const override { return VT_ITEM_SERIES; }
  int GetItemId(ChartItemId *out) const override;
  int CheckItem() const override { return 0; }
  bool NoPointHit() const { return pointHit == 0; }
  // The base press, for the series to call.
  int PressAsItem(bool extend) { return VtChartItemSelection::SetSelected(extend); }
  void SetItem(VtChartDataSource *source, VtSeries *owner) {
    dataSource = source;
    series = owner;
  }
  VtSeries *GetSeries() const { return series; }

 private:
  template <typename F>
  void ChangeFill(F change);
  template <typename F>
  void ChangeLine(F change);

  VtChartDataSource *dataSource = nullptr;  // not owned
  VtSeries *series = nullptr;               // not owned
};

// One data point of a series.
class VtChDataPointSelection : public VtChartItemSelection {
  VT_CLASS(VtChDataPointSelection)

 public:
  VtChDataPointSelection() = default;
  VtChDataPointSelection(VtChart *chart, int seriesIndex, int point);
  int CopyFrom(const VtObject *source) override;
  int CompareFields(const VtChartItemSelection *other) const override;
  int Select(bool extend) override;
  // Moves in layout editing when the plot lets points move.
  int SetSelected(bool extend) override;
  void ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) override;
  void DrawDragFeedback(const VtRect2i &rect, VtPoint2i delta) override;
  void Moved() override;
  int GetItemKind() const override { return VT_ITEM_POINT; }
  int GetItemId(ChartItemId *out) const override;
  int CheckItem() const override { return 0; }
  // The point's value formatted by its data source's grid; empty
  // without a data source.
  void GetDescriptionText(char *out, int size) override;
  // The point's own fill and pen (its override, made when missing); the
  // pen's style, join and cap keep the base's answer.
  void SetFillColor(const VtColor &color) override;
  void SetFillBackColor(const VtColor &color) override;
  void SetFillPattern(int16_t pattern) override;
  void SetLineColor(const VtColor &color) override;
  void SetLineBackColor(const VtColor &color) override;
  void SetLineWidth(int width) override;
  void SetLineValueC(int16_t value) override;
  bool NoPointHit() const { return pointHit == 0; }
  void SetItem(VtChartDataSource *source, VtSeries *owner, int point) {
    dataSource = source;
    series = owner;
    pointIndex = point;
  }
  int GetPointIndex() const { return pointIndex; }
  void SetPointIndex(int point) { pointIndex = point; }
  // The data source the point's text is read through; a selection made
  // by default has none until the chart gives it one.
  VtChartDataSource *GetDataSource() const { return dataSource; }
  void SetDataSource(VtChartDataSource *source) { dataSource = source; }

 private:
  template <typename F>
  void ChangeFill(F change);
  template <typename F>
  void ChangeLine(F change);

  VtChartDataSource *dataSource = nullptr;  // not owned
  VtSeries *series = nullptr;               // not owned
  int32_t pointIndex = -1;
};

// A series or point label: dragged within the plot, its new place kept
// as an offset in the label's own frame (the frame of its corners, at the
// label's extent in twips).
class VtChBaseLabelSelection : public VtChartItemSelection {
  VT_CLASS(VtChBaseLabelSelection)

 public:
  int CopyFrom(const VtObject *source) override;
  // The plot's rectangle in pixels becomes the drag box.
  void PrepareDrag() override;
  int SetSelected(bool extend) override { return PressMovable(extend); }
  void DrawDragFeedback(const VtRect2i &rect, VtPoint2i delta) override;
  void Moved() override;
  // Corner by corner, the delta shortened so that no corner leaves the
  // drag box.
  void ClampLabelDelta(const VtPath2i &corners, VtPoint2i *delta) const;
  const VtRect2i &GetDragBox() const { return dragBox; }

 protected:
  // The label's point, -1 for the series label.
  virtual int LabelPoint() const = 0;
  virtual void StoreOffset(int x, int y) = 0;
  // The label's four corners (window pixels) and its extent (twips);
  // false when the series has not laid the label out.
  bool GetLabelFrame(VtPath2i *corners, VtPoint2i *extent) const;
  VtSeries *series = nullptr;  // not owned

 private:
  VtRect2i dragBox;
  // The first handle as the drag began: the solve needs it after the
  // handles were emptied.
  VtPoint2f dragCorner;
  int32_t hasDragCorner = 0;
};

class VtChSeriesLabelSelection : public VtChBaseLabelSelection {
  VT_CLASS(VtChSeriesLabelSelection)

 public:
  VtChSeriesLabelSelection() = default;
  VtChSeriesLabelSelection(VtChart *chart, int seriesIndex);
  int CopyFrom(const VtObject *source) override;
  int CompareFields(const VtChartItemSelection *other) const override;
  int Select(bool extend) override;
  void ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) override;
  int GetItemKind() const override { return VT_ITEM_SERIES_LABEL; }
  int GetItemId(ChartItemId *out) const override;
  int CheckItem() const override { return 0; }
  void SetItem(VtChartDataSource *source, VtSeries *owner) {
    dataSource = source;
    series = owner;
  }

 protected:
  int LabelPoint() const override { return -1; }
  void StoreOffset(int x, int y) override;

 private:
  VtChartDataSource *dataSource = nullptr;  // not owned
};

class VtChDataPointLabelSelection : public VtChBaseLabelSelection {
  VT_CLASS(VtChDataPointLabelSelection)

 public:
  VtChDataPointLabelSelection() = default;
  VtChDataPointLabelSelection(VtChart *chart, int seriesIndex, int point);
  int CopyFrom(const VtObject *source) override;
  int CompareFields(const VtChartItemSelection *other) const override;
  int Select(bool extend) override;
  void ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) override;
  int GetItemKind() const override { return VT_ITEM_POINT_LABEL; }
  int GetItemId(ChartItemId *out) const override;
  int CheckItem() const override { return 0; }
  void SetItem(VtChartDataSource *source, VtSeries *owner, int ref, const VtTransform3 &frame,
               int point) {
    dataSource = source;
    series = owner;
    labelRef = ref;
    labelTransform = frame;
    pointIndex = point;
  }
  // Selecting chart items by statement: the label of another point of
  // the series, keeping the label's frame.
  void SetSeriesPoint(VtChartDataSource *source, VtSeries *owner, int point) {
    dataSource = source;
    series = owner;
    pointIndex = point;
  }

 protected:
  int LabelPoint() const override { return pointIndex; }
  void StoreOffset(int x, int y) override;

 private:
  VtChartDataSource *dataSource = nullptr;  // not owned
  int32_t labelRef = 0;
  VtTransform3 labelTransform;
  int32_t pointIndex = -1;
};

// The label offset that moves a label's first corner by `delta` pixels:
// the delta in the frame of the label's corners C0, C1, C3 (window
// pixels) whose extent is `extent` twips, at `twipsPerPixel`. False when
// it cannot be solved: a zero delta, less than one twip a pixel, an
// empty extent or degenerate corners.
bool vt_solve_label_offset(VtPoint2f delta, VtPoint2f twipsPerPixel, VtPoint2f extent,
                           const VtPoint2f corners[3], VtPoint2f *offset);

#endif
