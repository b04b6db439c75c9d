// The chart's view of its data: the plot, axes, series, legend and drawing
// methods read values, labels and counts of the chart's data grid through
// it. It holds a counted reference to the grid and forwards every question;
// it keeps no data of its own and is never stored.
#ifndef VORLA_VT_CHART_CHART_DATA_SOURCE_H
#define VORLA_VT_CHART_CHART_DATA_SOURCE_H

#include "vt/base/archive.h"
#include "vt/lib/data_grid.h"

class VtChartDataSource : public VtObject {
  VT_CLASS(VtChartDataSource)

 public:
  VtChartDataSource() = default;
  // Over the grid, whose orientation stays as it is.
  explicit VtChartDataSource(VtDataGrid *grid);

  VtDataGrid *GetGrid() const { return grid.Get(); }
  // Holds the grid and switches it to orientation 1, each series a column.
  virtual void SetGrid(VtDataGrid *next);
  // 1101 when the point or the series index is out of range, else 0.
  virtual int CheckCell(int point, int series) const;

  int GetSeriesCount() const;
  int GetCellCount() const;
  // The grid's scratch value of the cell, or null for an empty cell (a
  // missing value) or an index out of range.
  VtValue *GetCell(int point, int series) const;
  int GetSeriesLabelLevels() const;
  int GetCategoryLabelLevels() const;
  // The label cell's text, or null when there is none.
  VtString *GetSeriesLabel(int series, int level) const;
  VtString *GetCategoryLabel(int point, int level) const;
  // How many series (categories) from the given one share its label.
  int GetSeriesLabelSpan(int series, int level, const int *map) const;
  int GetCategoryLabelSpan(int point, int level, const int *map) const;
  // Kind 1 a series label, any other a category label.
  int GetLabelSpan(int kind, int index, int level, const int *map) const;
  // A new string the caller owns, or null when there is no such label.
  VtString *NewLabelText(int kind, int index, int level) const;
  // The full label text of the series (category); "<n>" for an unlabelled
  // one when `placeholder` is set. 1101 for an index out of range.
  int GetSeriesName(int series, VtString *out, int placeholder) const;
  int GetRange(int point, VtString *out, int placeholder) const;
  // Grid orientation 0 (each series a row) when the flag is set, else 1
  // (each series a column); the grid's status, 1004 without a grid.
  int SetGridOrientation(int flag) const;

 private:
  VtString *Label(int kind, int index, int level) const;
  int FullLabel(int kind, int index, int count, VtString *out, int placeholder) const;

  VtRef<VtDataGrid> grid;
};

#endif
