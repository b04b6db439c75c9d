// The base of every chart selection: a selected part of a chart (the
// chart, a section, an axis, a series, a point, a label). Each chart item
// keeps one as its pick target; a pick copies it into the window's list.
// It knows the section the item lives in, the tag code of the part last
// hit, the handles it shows (window pixels, cached until the item moves),
// how a finished move or resize becomes new section geometry, and where
// the formatting commands land (the section's backdrop unless a class
// says otherwise). Selections are never stored.
//
// Item identity: a kind 0..11 and four indexes (-1 where none applies);
// the abstract bases answer kind 14 and no identity (1104).
#ifndef VORLA_VT_CHART_SELECTION_ITEM_H
#define VORLA_VT_CHART_SELECTION_ITEM_H

#include <cstdint>

#include "vt/lib/path.h"
#include "vt/window/selection.h"

class VtChart;
class VtChartPlot;
class VtChartSection;
class VtDisplayDriver;
class VtRenderDriverBase;
class VtSeries;

// Item kinds of the identity.
enum VtChartItemKind : int {
  VT_ITEM_CHART = 0,
  VT_ITEM_TITLE = 1,
  VT_ITEM_FOOTNOTE = 2,
  VT_ITEM_LEGEND = 3,
  VT_ITEM_PLOT = 4,
  VT_ITEM_SERIES = 5,
  VT_ITEM_SERIES_LABEL = 6,
  VT_ITEM_POINT = 7,
  VT_ITEM_POINT_LABEL = 8,
  VT_ITEM_AXIS = 9,
  VT_ITEM_AXIS_LABEL = 10,
  VT_ITEM_AXIS_TITLE = 11,
  VT_ITEM_ABSTRACT = 14,
};

// Kind and four indexes.
struct ChartItemId {
  int kind = VT_ITEM_ABSTRACT;
  int index[4] = {-1, -1, -1, -1};
};

// -1, 0 or 1 as a is below, equal to or above b.
inline int vt_compare_ints(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Highlights, handles and drag feedback draw in this display mode
// (exclusive-or), so that a second drawing erases the first.
constexpr int kVtXorMode = 2;

// A handle is hit within this many pixels on both axes.
constexpr int kVtHandleTolerance = 3;

// The chart's drivers attached for as long as the scope lives.
class VtAttachedDrivers {
 public:
  explicit VtAttachedDrivers(VtChart *chart);
  VtAttachedDrivers(const VtAttachedDrivers &) = delete;
  VtAttachedDrivers &operator=(const VtAttachedDrivers &) = delete;
  ~VtAttachedDrivers();
  bool Ok() const { return ok; }

 private:
  VtChart *chart;
  bool ok;
};

// The chart's drivers attached and its display in exclusive-or mode for
// as long as the scope lives; the display's mode is restored after. Ok is
// false when either cannot be had.
class VtXorDrawing {
 public:
  explicit VtXorDrawing(VtChart *chart);
  VtXorDrawing(const VtXorDrawing &) = delete;
  VtXorDrawing &operator=(const VtXorDrawing &) = delete;
  ~VtXorDrawing();
  bool Ok() const { return inXor; }

 private:
  VtAttachedDrivers attached;
  VtDisplayDriver *display = nullptr;
  int savedMode = 0;
  bool inXor = false;
};

class VtChartItemSelection : public VtSelection {
  VT_CLASS(VtChartItemSelection)

 public:
  VtChartItemSelection() = default;

  // Same class and CompareFields 0.
  bool IsEqual(const VtObject *other) const override;
  // Class order, then CompareFields.
  int Compare(const VtObject *other) const override;
  // The selection state (not the limits), section, tag code and point
  // hit of a selection of this class or one derived from it; 1114
  // otherwise.
  int CopyFrom(const VtObject *source) override;

  // Window (by chart creation), then section (title, footnote, legend,
  // plot): an order that is the same in every run.
  int CompareItem(const VtSelection *other) const override;
  void Deactivate() override;
  void ShowHandles() override;
  void HideHandles() override;
  int GetPointerShape() const override;
  // The default action in layout editing; 1104 otherwise.
  int Open() override;
  // 1104 while the chart refuses selections; with extend the chart's
  // sheet object joins the sheet's selection; then Select.
  int SetSelected(bool extend) override;
  // The handles are computed again at the next drawing.
  void Refresh() override;
  // The rectangle's outline in exclusive-or (a second call erases it).
  void DrawDragFeedback(const VtRect2i &rect, VtPoint2i delta) override;
  bool HitTest(VtPoint2i point) override;
  // The section moves by the pointer's movement, in twips.
  void Moved() override;
  int SetBounds(const VtRect2f &rect, int changed) override;

  // Formatting commands on a copy of the backdrop.
  void SetFillColor(const VtColor &color) override;
  void SetFillBackColor(const VtColor &color) override;
  void SetFillPattern(int16_t pattern) override;
  void SetLineColor(const VtColor &color) override;
  void SetLineBackColor(const VtColor &color) override;
  void SetLineWidth(int width) override;
  void SetLineValueC(int16_t value) override;
  void SetBackdropValue(int16_t selector, int16_t value) override;
  void SetShadowOffset(int selector, int value) override;
  void SetShadowColor(const VtColor &color) override;
  void SetShadowBackColor(const VtColor &color) override;
  void SetShadowPattern(int16_t pattern) override;
  void SetShadowValue(int16_t value) override;
  // The section's backdrop; 1104 without a section.
  int GetItemBackdrop(VtBackdrop *out) override;
  void SetItemBackdrop(const VtBackdrop &backdrop) override;

  // Class-specific order, ending in CompareItem.
  virtual int CompareFields(const VtChartItemSelection *other) const;
  virtual void DrawHandles(VtRenderDriverBase *driver);
  // The four corners and four edge midpoints of GetItemRect.
  virtual void ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path);
  // The section's rectangle in window pixels; empty without a section.
  virtual VtRect2i GetItemRect(VtRenderDriverBase *driver);
  virtual void PrepareDrag() {}
  virtual bool HitHandles(VtPoint2i point);
  // Corners, then edge midpoints, then the body.
  virtual bool HitParts(VtPoint2i point);
  virtual void SetupHighlightDriver(VtRenderDriverBase *driver);
  // The drag or resize manager takes the gesture. Its status.
  virtual int BeginDrag();
  // A new selection to press instead with the alternate flag, or null.
  virtual VtChartItemSelection *GetAlternate() { return nullptr; }
  virtual int GetItemKind() const { return VT_ITEM_ABSTRACT; }
  // 0 after filling the identity; 1104 for the abstract bases.
  virtual int GetItemId(ChartItemId *out) const;
  // 0 when the selection names a real item; 1104 here.
  virtual int CheckItem() const;
  // The text a tip shows for the item: empty but for data points.
  virtual void GetDescriptionText(char *out, int size);
  // Forgets the cached handle points.
  void ClearOutline();

  // The press of `other`: its points, flags and rectangles.
  void CopyPressState(const VtChartItemSelection &other);
  // Becomes the chart's picked selection, its rectangles reset.
  void SetPicked();
  // bounds and startBounds become GetItemRect of the chart's driver.
  void ResetRects();
  // A pixel delta in twips (y up).
  VtPoint2f PixelsToTwips(VtPoint2i delta);
  // One handle through the host, centred on the point (window pixels).
  void DrawHandle(VtPoint2f point);

  VtChart *GetChart() const;
  VtChartSection *GetSection() const { return section; }
  // The section when it is the plot, else null.
  VtChartPlot *GetPlotSection() const;
  void SetSection(VtChartSection *owner) { section = owner; }
  int GetTagCode() const { return tagCode; }
  void SetTagCode(int code) { tagCode = code; }
  int GetPointHit() const { return pointHit; }
  void SetPointHit(int value) { pointHit = value; }
  const VtPath2i &GetHandlePoints() const { return handlePoints; }

 protected:
  // The section's rectangle mapped through the driver, normalised.
  VtRect2i SectionPixels(VtRenderDriverBase *driver) const;
  // Fires the event with the record; 1000 when the handler cancelled,
  // else VtSelection::Select.
  int SelectWithEvent(int event, int16_t *record, int cancelField, bool extend);
  // The series items' shared parts: order by item, then series index,
  // then point; the event record (series index, the point when
  // `withPoint`, press flags, cancel); the identity (series index, point).
  int CompareSeriesItem(const VtChartItemSelection *other, const VtSeries *mine,
                        const VtSeries *theirs, int myPoint, int theirPoint) const;
  int SelectSeriesItem(int event, const VtSeries *series, int point, bool withPoint, bool extend);
  static int FillSeriesId(ChartItemId *out, int kind, const VtSeries *series, int point);
  // SetSelected, then BeginDrag in layout editing.
  int PressMovable(bool extend);
  // The pointer's movement since the press.
  VtPoint2i PressDelta() const { return currentPoint - pressPoint; }
  void MakeSelectManagerCurrent();

  VtChartSection *section = nullptr;  // not owned
  int32_t tagCode = 0;
  int32_t pointHit = 0;
  VtPath2i handlePoints;

 private:
  // Applies `change` to a copy of the backdrop and sets it back.
  template <typename F>
  void ChangeBackdrop(F change);
};

#endif
