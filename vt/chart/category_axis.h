// The painters of category axes: the X axis of bar, line, area, step and
// combination charts, whose positions are category slots rather than
// values. Each category gets an equal share of the axis length; the
// labels (category names, or series names for a series axis) are
// measured, thinned when they do not fit and drawn with the tick marks
// between the categories, or on them when the axis puts its categories
// on the tick marks. Labels may stand on several levels, rows of labels
// each spanning one or more categories.
//
// The z-clustered axis is the series axis of the z-clustered 3D bar
// chart: series names on a single division.
//
// Painters are transient: nothing of their own is stored.
#ifndef VORLA_VT_CHART_CATEGORY_AXIS_H
#define VORLA_VT_CHART_CATEGORY_AXIS_H

#include "vt/chart/axis_painter.h"

class VtString;

class VtCategoryAxis : public VtAxisPainter {
  VT_CLASS(VtCategoryAxis)

 public:
  VtCategoryAxis() : VtCategoryAxis(nullptr, 0) {}
  // `map` (borrowed, may be null) maps a category slot to the data
  // source's category index; `source` 1 labels with series names.
  VtCategoryAxis(const int *map, int source);
  ~VtCategoryAxis() override;
  VtCategoryAxis(const VtCategoryAxis &) = delete;
  VtCategoryAxis &operator=(const VtCategoryAxis &) = delete;

  // 1114 unless `source` is a category axis; 1100 when its measurements
  // cannot be copied; else the label source, levels, map, measurements
  // and the interval.
  int CopyFrom(const VtObject *source) override;
  // Only at divisions that are multiples of the axis's tick interval.
  void DrawGridLine(VtTickRecord &record) override;
  // The line, then the tick marks and labels of every level.
  void DrawTickMarks(VtRenderDriverBase *driver, VtAxis *axis) override;
  int GetScaleKind() const override { return 0; }
  int GetDefaultTickStyle() const override { return 3; }
  // CountLabels: the label levels; sets the axis's divisions from the
  // category (series) count.
  int GetLabelCount(VtAxis *axis, const VtChartDataSource *source) const override;
  // The slot's start, plus half a slot unless the categories sit on the
  // tick marks.
  float IndexToPosition(VtAxis *axis, int index) const override;
  float ValueToPosition(VtAxis *axis, double value) const override;
  // The axis's unit length from its length and divisions, then the
  // base's saving.
  void SaveScale(const void *ignored, VtAxis *axis) override;
  // Categories have no minor divisions: always one.
  void SetMinorDivisions(int count) override;
  int Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *source,
              VtAxisPlacement *placement) override;
  // FitLabels.
  int Fit(VtRenderDriverBase *driver, VtAxis *axis, VtBox3f *box, VtAxisPlacement *placement,
          VtBox3f *margins) override;

  // Measures the labels of every level when `b` is below 1 or equals
  // `c`; otherwise takes `b` divisions and measures nothing. 1100 when the
  // measurements cannot be held, else 0.
  virtual int MeasureLabels(VtRenderDriverBase *driver, VtAxis *axis,
                            const VtChartDataSource *source, VtAxisPlacement *placement, int b,
                            int c);
  // The unit length, automatic thinning of the labels unless the scale
  // is fixed, the placement of each level's labels and the label band.
  // The OR of the placement's answers.
  int FitLabels(VtRenderDriverBase *driver, VtAxis *axis, VtAxisPlacement *placement);

  // Whether the last measuring measured (it does not with a count of its
  // own, nor when memory ran out).
  bool HasMeasurements() const { return extents != nullptr; }
  int GetLabelSource() const { return labelSource; }
  int GetLevelCount() const { return levelCount; }
  // The measurements of a level: 1.0 before a label is measured, 0.0
  // for a level out of range or before measuring.
  float GetMaxWidth(int level) const { return Entry(kWidth, level); }
  float GetMaxHeight(int level) const { return Entry(kHeight, level); }
  float GetMaxWidthPerSlot(int level) const { return Entry(kWidthPerSlot, level); }
  float GetMaxHeightPerSlot(int level) const { return Entry(kHeightPerSlot, level); }

 protected:
  // Label kind for the data source: series or category labels.
  int LabelKind() const;

  // Counted while the axis asks for its label rows.
  mutable int levelCount = 0;

 private:
  enum Measurement { kWidth, kHeight, kWidthPerSlot, kHeightPerSlot, kMeasurements };

  float Entry(int which, int level) const;
  float &At(int which, int level) { return extents[which * measuredLevels + level]; }
  void FreeExtents();
  // The category index a slot shows.
  int MapSlot(int slot) const { return indexMap != nullptr ? indexMap[slot] : slot; }
  // A new string (the caller's) for slot `t` at `level`: without a label
  // at a mapped index the nearest one at a lower mapped index; null when
  // there is none.
  VtString *NewSlotLabel(const VtChartDataSource *source, int t, int level) const;
  // How many slots the label at `t` spans; at least 1.
  int Span(const VtChartDataSource *source, int t, int level) const;
  void MeasureLevel(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *source,
                    int level, int slots);
  // Turns the labels when they do not fit side by side (or the axis is
  // vertical), exchanging the measured extents with the text.
  void PlaceLevelLabels(VtRenderDriverBase *driver, VtAxis *axis, VtAxisPlacement *placement,
                        VtTextBlock *block, bool tooWide, float &width, float &height) const;
  // Where the drawing of the levels has got to, across the axis.
  struct ScaleCursor {
    float tickEnd;       // the reach of the next tick
    float across;        // the next level's labels
    float previousHalf;  // half the extent across of the level before
  };
  void DrawLevel(VtRenderDriverBase *driver, VtAxis *axis, int level, int slots, float labelStart,
                 ScaleCursor &cursor);

  int labelSource = 0;
  const int *indexMap = nullptr;  // borrowed
  // The four measurements, measuredLevels entries each, one after the
  // other.
  float *extents = nullptr;
  int measuredLevels = 0;
  // The data the labels were measured from (counted): drawing reads the
  // same labels.
  VtRef<VtChartDataSource> labelData;
};

class VtZClusteredAxis : public VtCategoryAxis {
  VT_CLASS(VtZClusteredAxis)

 public:
  VtZClusteredAxis() : VtCategoryAxis(nullptr, 1) {}
  // One division and one level, whatever the series count.
  int GetLabelCount(VtAxis *axis, const VtChartDataSource *source) const override;
  // As if the caller passed one category.
  int MeasureLabels(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *source,
                    VtAxisPlacement *placement, int b, int c) override;
};

#endif
