// Item tags: while a chart item draws, it names the selection that stands
// for it and the part being drawn (a tag code), so that a pick pass can
// tell what the pointer is over. A tag is opened on the driver with the
// chart's tag sink; the pick driver hands the winning tag back through the
// sink, which applies it to its selection and makes that the chart's
// picked selection. Tags nest: an item drawn inside another names the
// outer one again when it closes, so the whole-chart tag around a pick
// pass still catches a click on the background.
#ifndef VORLA_VT_CHART_ITEM_TAG_H
#define VORLA_VT_CHART_ITEM_TAG_H

#include <cstdint>

#include "vt/graphics/pick_target.h"
#include "vt/graphics/transform3.h"

class VtChartDataSource;
class VtChartItemSelection;
class VtDeviceDriver;
class VtPath2f;
class VtSeries;

// The tag codes items draw under.
enum VtChTagCode : int {
  VT_TAG_AXIS_LABEL = 20105,
  VT_TAG_AXIS_TITLE = 20109,
  VT_TAG_AXIS_TICKS = 20110,
  VT_TAG_AXIS_LINE = 20116,
  VT_TAG_PLOT_INNER = 20126,
  VT_TAG_SURFACE = 20130,
  VT_TAG_STATISTIC_LINE = 20137,
  VT_TAG_DATA_POINT = 20139,
  VT_TAG_MARKER_3D = 20140,
  VT_TAG_TEXT = 20143,
  VT_TAG_SECTION = 20144,
};

class VtChItemTag {
 public:
  VtChItemTag() = default;
  VtChItemTag(VtChartItemSelection *target, int code) : selection(target), tagCode(code) {}
  VtChItemTag(const VtChItemTag &) = delete;
  VtChItemTag &operator=(const VtChItemTag &) = delete;
  virtual ~VtChItemTag() = default;

  // The selection takes the tag code (nothing without a selection).
  virtual void Apply();

  VtChartItemSelection *selection = nullptr;  // not counted
  int tagCode = 0;

 private:
  friend void vt_begin_item(VtDeviceDriver &, VtPickTarget *, VtChItemTag *);
  friend void vt_end_item(VtDeviceDriver &, VtChItemTag *);
  // What the driver named when this tag opened.
  VtPickTarget *outerTarget = nullptr;
  intptr_t outerKey = 0;
  int outerPrecedence = 0;
};

// An axis scale label: its numbers go to the axis label selection.
class VtChAxisLabelTag : public VtChItemTag {
 public:
  VtChAxisLabelTag() = default;
  VtChAxisLabelTag(VtChartItemSelection *target, int first)
      : VtChItemTag(target, VT_TAG_AXIS_LABEL), firstLabelNumber(first) {}
  void Apply() override;

  int firstLabelNumber = 0;
  int secondLabelNumber = 0;
};

// A data point: the series chooses its series or point selection.
class VtChPointTag : public VtChItemTag {
 public:
  void Apply() override;

  VtChartDataSource *dataSource = nullptr;
  VtSeries *series = nullptr;
  const VtPath2f *vertices = nullptr;  // the hit shape's projected vertices
  VtTransform3 transform;
  int pointIndex = -1;  // -1: the drawing does not know it
  int seriesOnly = 0;
};

// A data point's label.
class VtChPointLabelTag : public VtChItemTag {
 public:
  void Apply() override;

  VtChartDataSource *dataSource = nullptr;
  VtSeries *series = nullptr;
  int labelRef = 0;
  VtTransform3 transform;
  int pointIndex = -1;
};

// A series' label.
class VtChSeriesLabelTag : public VtChItemTag {
 public:
  void Apply() override;

  VtChartDataSource *dataSource = nullptr;
  VtSeries *series = nullptr;
};

// The pick target every chart item names with its tag (the key). It keeps
// nothing: the tag carries the item, the selection the result.
class VtChTagSink : public VtPickTarget {
 public:
  // Resolve of the tag the key points at; the part is its selection.
  int AcquirePart(intptr_t key, intptr_t *part) override;
  void OnPicked(intptr_t part) override;
  // Applies the tag and gives its selection. 0.
  virtual int Resolve(VtChItemTag *tag, VtChartItemSelection **out);
  // The selection becomes its chart's picked selection.
  virtual void Report(VtChartItemSelection *selection);
};

// The one sink every chart uses.
VtChTagSink *vt_chart_tag_sink();

// Opens the tag on the driver with the sink (the driver acts only while
// picking), remembering what was named before.
void vt_begin_item(VtDeviceDriver &driver, VtPickTarget *sink, VtChItemTag *tag);
// Closes the tag: the enclosing item is named again, or nothing.
void vt_end_item(VtDeviceDriver &driver, VtChItemTag *tag);

// Opens a tag for the drawing that follows and closes it when it goes.
class VtItemScope {
 public:
  VtItemScope(VtDeviceDriver &driver, VtChItemTag *tag) : driver(driver), tag(tag) {
    vt_begin_item(driver, vt_chart_tag_sink(), tag);
  }
  VtItemScope(const VtItemScope &) = delete;
  VtItemScope &operator=(const VtItemScope &) = delete;
  ~VtItemScope() { vt_end_item(driver, tag); }

 private:
  VtDeviceDriver &driver;
  VtChItemTag *tag;
};

#endif
