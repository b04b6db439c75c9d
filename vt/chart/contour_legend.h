// The legends of surface and contour charts: they explain the contour
// levels of the plot's surface description instead of listing series.
// The line legend lists one entry per level, a short line in the level's
// pen beside the level's label (its value when it has none); at the left
// or right the highest level comes first. The band legend draws one strip
// of coloured bands, one per interval between levels, whose edges lie at
// the band limits along a scale like the level axis's (linear or
// logarithmic), with the level labels beside the strip.
#ifndef VORLA_VT_CHART_CONTOUR_LEGEND_H
#define VORLA_VT_CHART_CONTOUR_LEGEND_H

#include "vt/chart/chart_legend.h"
#include "vt/graphics/value_block.h"

class VtAxis;
class VtPen;
class VtScaleInterval;
class VtSurfaceDesc;

class VtCLineLegendPainter : public VtChartLegendPainter {
  VT_CLASS(VtCLineLegendPainter)

 public:
  VtCLineLegendPainter();

  // The levels computed again when the entry sizes are; the entry count
  // is the description's last band.
  void CountEntries(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &legend) override;
  // The level's text at `text` and a line in its pen across the middle
  // of `symbol`.
  void DrawEntry(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &legend, int index,
                 const VtRect2f &symbol, const VtRect2f &text) override;
  // The text's extent, and a square symbol of its height. 1104 without a
  // surface description.
  int MeasureEntry(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &legend, int index,
                   VtPoint2f *symbol, VtPoint2f *text) override;
  void DrawEntries(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                   VtChartLegend &legend) override;
  // Levels have no series to point at.
  void GetEntryPoint(VtRenderDriverBase &, VtChart *, VtChartLegend &, VtSeries *,
                     VtPath2i *) override {}
  void ComputeEntrySizes(VtRenderDriverBase &driver, VtChart *chart,
                         VtChartLegend &legend) override;

  // How many entries of size `q` fit `p`, and how many rows of `b` fit
  // `a`, as a legend of this kind would grid them.
  virtual int FitCount(VtPoint2f p, VtPoint2f q) const;
  virtual int FitRows(VtPoint2f a, VtPoint2f b) const;
  // The description chooses its level axis; both text blocks are set to
  // one automatic, unframed, left-justified line.
  virtual void ResetTextBlocks(VtChart *chart);

 protected:
  // The chart's surface description: its plot's; null without a plot.
  virtual VtSurfaceDesc *SurfaceOf(VtChart *chart) const;
  // The block that shows level `level` (its label, else its value), laid
  // out; the level's pen into `pen` when asked. Null when the value
  // cannot be made.
  VtTextBlock *EntryText(VtRenderDriverBase &driver, VtSurfaceDesc &desc, int level,
                         VtPen *pen = nullptr);

  // The axis the levels are scaled on, as ResetTextBlocks found it.
  VtAxis *levelAxis = nullptr;

 private:
  VtTextBlock textBlock;
  VtValueBlock valueBlock;
  int refreshLevels = 0;
};

class VtCBandLegendPainter : public VtCLineLegendPainter {
  VT_CLASS(VtCBandLegendPainter)

 public:
  VtCBandLegendPainter() = default;

  // The strip's size for `available`, only while the grid is invalid:
  // nonzero when it changed.
  int Measure(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &legend,
              VtPoint2f available, VtPoint2f *size) override;
  void DrawEntries(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                   VtChartLegend &legend) override;
  int FitCount(VtPoint2f p, VtPoint2f q) const override;
  int FitRows(VtPoint2f a, VtPoint2f b) const override;
  // Also a new band scale for the level axis.
  void ResetTextBlocks(VtChart *chart) override;

  int AreLabelsRotated() const { return rotatedLabels; }
  VtScaleInterval *GetBandScale() const { return bandScale.Get(); }

 private:
  // Whether the strip runs up the legend rather than across it.
  static bool IsTall(const VtChartLegend &legend, VtPoint2f available);
  // The scale over the level axis with one division per band; false
  // when there is nothing to scale.
  bool PrepareBandScale(const VtSurfaceDesc &desc);
  void DrawAcross(VtRenderDriverBase &driver, const VtRect2f &r, VtSurfaceDesc &desc,
                  const VtChartLegend &legend);
  void DrawUp(VtRenderDriverBase &driver, const VtRect2f &r, VtSurfaceDesc &desc,
              const VtChartLegend &legend);

  int rotatedLabels = 0;
  VtRef<VtScaleInterval> bandScale;
};

#endif
