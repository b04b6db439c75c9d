// The legend: the section that lists the chart's series, one entry each,
// a symbol and the series' name. The legend keeps the grid (entry count,
// rows, columns, the largest symbol and text); a painter that the plot
// installs for the chart type counts, measures and draws the entries. A
// legend at the left or right (or in a free rectangle) takes as many rows
// as fit its height, one at the top or bottom as many columns as fit its
// width; entries fill the columns top to bottom, left to right.
//
// Stored form: the font as an object reference, the entry placement
// (short version 1, int word wrap, short justification, anchor and
// orientation), then the section part. The grid and the painter are
// rebuilt at the next layout.
#ifndef VORLA_VT_CHART_CHART_LEGEND_H
#define VORLA_VT_CHART_CHART_LEGEND_H

#include <cstdint>

#include "vt/chart/chart_section.h"
#include "vt/graphics/font.h"
#include "vt/graphics/text_placement.h"

class VtChartLegend;
class VtPath2i;
class VtSeries;

constexpr int VT_LEGEND_SOURCE = 29;

// Counts, measures and draws the legend's entries: the chart's series in
// plotting order, less those hidden from the legend.
class VtChartLegendPainter : public VtObject {
  VT_CLASS(VtChartLegendPainter)

 public:
  // Nothing of its own to copy. 0.
  int CopyFrom(const VtObject *source) override;

  virtual void CountEntries(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &legend);
  // The entry's series draws its key in `symbol` and its name at `text`
  // in the legend's font.
  virtual void DrawEntry(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &legend,
                         int index, const VtRect2f &symbol, const VtRect2f &text);
  // The entry's key and name sizes; 1104 when there is no entry `index`.
  virtual int MeasureEntry(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &legend,
                           int index, VtPoint2f *symbol, VtPoint2f *text);
  // The grid for `available`, only while it is invalid: nonzero when it
  // computed.
  virtual int Measure(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &legend,
                      VtPoint2f available, VtPoint2f *size);
  virtual void DrawEntries(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                           VtChartLegend &legend);
  // The largest symbol and text of all entries, while the legend is shown
  // or its grid invalid.
  virtual void ComputeEntrySizes(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &legend);
  // Appends the window point of the series' key centre to `path`, when
  // the legend is shown and the key lies in its content.
  virtual void GetEntryPoint(VtRenderDriverBase &driver, VtChart *chart, VtChartLegend &legend,
                             VtSeries *series, VtPath2i *path);

 protected:
  // The series of entry `index`: the chart's series in plotting order,
  // less those hidden from the legend; null past the last.
  static VtSeries *EntrySeries(VtChart *chart, int index);
};

// The legend's part of the older chart record.
struct LegendRecord;

class VtChartLegend : public VtChartSection {
  VT_CLASS(VtChartLegend)

 public:
  VtChartLegend();

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // The section part, font, entry placement and grid; not the painter.
  int CopyFrom(const VtObject *source) override;
  int CompareSection(const VtChartSection *other) const override;
  void DrawContents(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart) override;
  void ArrangeContent(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart) override;
  // 1000 without a painter or with a grid already valid.
  int MeasureContent(VtRenderDriverBase &driver, VtPoint2f available, VtChart *chart,
                     VtPoint2f *size) override;
  void SectionChanged(int16_t change) override;
  // Item selection
  VtSelection *CreateSelection() override;
  // Entry sizes first when the grid or the place is invalid.
  int Layout(VtRenderDriverBase &driver, VtRect2f *free, VtChart *chart) override;
  // At the right, centred; the shown flag stays.
  int SetDefaults() override;
  virtual int CompareLegend(const VtChartLegend *other) const;

  void SetPainter(VtChartLegendPainter *next) { painter.Assign(next); }
  VtChartLegendPainter *GetPainter() const { return painter.Get(); }
  void SetFont(const VtFont &next);
  VtFont &GetFont() { return font; }
  void SetEntryPlacement(const VtTextPlacement &next);
  const VtTextPlacement &GetEntryPlacement() const { return entryPlacement; }
  void GetEntryPoint(VtRenderDriverBase &driver, VtChart *chart, VtSeries *series, VtPath2i *path) {
    if (painter.Get() != nullptr) painter->GetEntryPoint(driver, chart, *this, series, path);
  }
  void ToHostLegend(LegendRecord *record) const;
  void FromHostLegend(const LegendRecord &record);

  // The grid, as the painter leaves it.
  int32_t gridValid = 0;
  uint32_t rows = 0;
  uint32_t columns = 0;
  uint32_t entryCount = 0;
  VtPoint2f symbolSize;
  VtPoint2f textSize;

 private:
  VtFont font;
  VtTextPlacement entryPlacement;
  VtRef<VtChartLegendPainter> painter;
};

#endif
