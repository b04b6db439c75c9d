/*
 * Answers the chart's questions about counts, cells and labels so that callers need no test for a
 * missing grid: counts and label levels fall back to 0, cells and label texts to null, spans to 1.
 * Label texts go through Label, which checks the level before it touches the grid. GetSeriesName
 * and GetRange share FullLabel, which joins the levels into one text. Series and categories use
 * the same code, told apart by a kind of VT_SERIES_LABEL or 0.
 */
#include "vt/chart/chart_data_source.h"

#include <cstdio>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtChartDataSource)

VtChartDataSource::VtChartDataSource(VtDataGrid *g) { grid.Assign(g); }

void VtChartDataSource::SetGrid(VtDataGrid *next) {
  grid.Assign(next);
  if (next != nullptr) next->SetOrientation(VT_GRID_COLUMNS);
}

int VtChartDataSource::CheckCell(int point, int series) const {
  // Without a grid both counts are 0, so every cell is out of range.
  const bool inside =
      point >= 0 && point < GetCellCount() && series >= 0 && series < GetSeriesCount();
  return inside ? VT_OK : VT_OUT_OF_RANGE;
}

int VtChartDataSource::GetSeriesCount() const { return grid ? grid->GetSeriesCount() : 0; }

int VtChartDataSource::GetCellCount() const { return grid ? grid->GetPointCount() : 0; }

VtValue *VtChartDataSource::GetCell(int point, int series) const {
  return grid ? grid->GetValue(point, series) : nullptr;
}

int VtChartDataSource::GetSeriesLabelLevels() const {
  return grid ? grid->GetSeriesLabelLevels() : 0;
}

int VtChartDataSource::GetCategoryLabelLevels() const {
  return grid ? grid->GetCategoryLabelLevels() : 0;
}

VtString *VtChartDataSource::Label(int kind, int index, int level) const {
  const int levels = kind == VT_SERIES_LABEL ? GetSeriesLabelLevels() : GetCategoryLabelLevels();
  // Without a grid there are 0 levels, so each level is turned away here and the grid can be used
  // below without a null test.
  if (level < 0 || level >= levels) return nullptr;
  return kind == VT_SERIES_LABEL ? grid->GetSeriesLabelCell(index)
                                 : grid->GetCategoryLabelCell(index);
}

VtString *VtChartDataSource::GetSeriesLabel(int series, int level) const {
  return Label(VT_SERIES_LABEL, series, level);
}

VtString *VtChartDataSource::GetCategoryLabel(int point, int level) const {
  return Label(0, point, level);
}

int VtChartDataSource::GetSeriesLabelSpan(int series, int level, const int *map) const {
  return GetLabelSpan(VT_SERIES_LABEL, series, level, map);
}

int VtChartDataSource::GetCategoryLabelSpan(int point, int level, const int *map) const {
  return GetLabelSpan(0, point, level, map);
}

int VtChartDataSource::GetLabelSpan(int kind, int index, int level, const int *map) const {
  // Without a grid a label covers just its own series or category.
  return grid ? grid->GetLabelSpan(kind, index, level, map) : 1;
}

VtString *VtChartDataSource::NewLabelText(int kind, int index, int level) const {
  const VtString *label = Label(kind, index, level);
  return label != nullptr ? static_cast<VtString *>(label->Clone()) : nullptr;
}

int VtChartDataSource::FullLabel(int kind, int index, int count, VtString *out,
                                 int placeholder) const {
  // Cleared before the index test, so an index out of range leaves an empty text and not the
  // caller's old one.
  out->SetText("");
  if (index < 0 || index >= count) return VT_OUT_OF_RANGE;
  const int last =
      (kind == VT_SERIES_LABEL ? GetSeriesLabelLevels() : GetCategoryLabelLevels()) - 1;
  int status = VT_OK;
  // The highest level comes first in the text and level 0 last.
  for (int level = last; level >= 0; level--) {
    // A label covering a run stands only in its first cell: above level
    // 0 the nearest preceding label holds.
    const VtString *label = Label(kind, index, level);
    // With index 3 at level 1 and no label at 3 or 2, the label at 1 is taken. Level 0 is not
    // searched backwards, so that an unlabelled index can get its placeholder.
    for (int i = index - 1; label == nullptr && level > 0 && i >= 0; i--) {
      label = Label(kind, i, level);
    }
    if (label != nullptr) {
      // Once an append fails the later ones are skipped, and its status is the one returned.
      if (level != last && status == VT_OK) status = out->AppendChar(' ');
      if (status == VT_OK) status = out->AppendString(label);
    } else if (level == 0 && placeholder != 0 && status == VT_OK) {
      // Index 0 gives "<1>". The longest int takes 10 digits, so 16 characters hold it with the
      // brackets and the ending zero.
      char number[16];
      snprintf(number, sizeof number, "<%d>", index + 1);
      status = out->AppendText(number);
    }
  }
  return status;
}

int VtChartDataSource::GetSeriesName(int series, VtString *out, int placeholder) const {
  return FullLabel(VT_SERIES_LABEL, series, GetSeriesCount(), out, placeholder);
}

int VtChartDataSource::GetRange(int point, VtString *out, int placeholder) const {
  return FullLabel(0, point, GetCellCount(), out, placeholder);
}

// Can be const because the change is made in the grid, not in the reference held here.
int VtChartDataSource::SetGridOrientation(int flag) const {
  if (!grid) return VT_NOT_SUPPORTED;
  return grid->SetOrientation(flag != 0 ? VT_GRID_ROWS : VT_GRID_COLUMNS);
}
