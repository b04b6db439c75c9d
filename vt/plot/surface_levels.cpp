// The levels of a surface description and the tables drawn from them.
#include <cmath>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/scale_interval.h"
#include "vt/chart/value_axis.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/plot.h"
#include "vt/plot/surface_data.h"
#include "vt/plot/surface_desc.h"

// Points levelAxis at the plot's Y axis, or at the own axis when level data is separate or there
// is no Y axis. The methods below dereference levelAxis untested, so this has to run before them.
VtAxis *VtSurfaceDesc::ChooseLevelAxis(VtChartPlot *plot) {
  VtAxis *axis = separateLevelData == 0 && plot != nullptr ? plot->GetYAxis() : nullptr;
  levelAxis = axis != nullptr ? axis : &ownAxis;
  if (levelAxis == &ownAxis) ownAxis.SetLength(kOwnAxisLength);
  return levelAxis;
}

int VtSurfaceDesc::CreateOwnAxisScale() {
  VtAxisPainter *painter = vt_new<VtValueAxis>();
  VtScaleInterval *scale = nullptr;
  if (ownAxis.GetScaleType() == VT_SCALE_LOG) {
    scale = vt_new<VtLogInterval>(ownAxis.GetLogBase());
  } else {
    scale = vt_new<VtScaleInterval>();
  }
  const int status = painter != nullptr && scale != nullptr ? VT_OK : VT_NO_MEMORY;
  if (status == VT_OK) {
    painter->SetInterval(scale);
    ownAxis.SetPainter(painter);
  }
  // Drops the references from creation. After a failure this frees whichever of the two was made,
  // and the own axis keeps its former painter.
  if (scale != nullptr) scale->Release();
  if (painter != nullptr) painter->Release();
  return status;
}

// Positions along the own axis run over 720 units whatever its range.
void VtSurfaceDesc::FitOwnAxis() {
  const int divisions = ownAxis.GetMajorDivisions();
  ownAxis.SetLength(kOwnAxisLength);
  // With 10 divisions a unit is 720 / 10 = 72 long. No divisions count as one, which avoids
  // dividing by zero.
  ownAxis.SetUnitLength(kOwnAxisLength / static_cast<float>(divisions > 0 ? divisions : 1));
}

void VtSurfaceDesc::ComputeGrid(const VtChartDataSource *source, VtRect2i *heights,
                                VtRect2i *levelData) const {
  *heights = VtRect2i();
  *levelData = VtRect2i();
  const VtDataGrid *grid = source != nullptr ? source->GetGrid() : nullptr;
  if (grid == nullptr) return;
  const int points = grid->GetPointCount();
  const int series = grid->GetSeriesCount();
  *heights = VtRect2i(VtPoint2i(0, 0), VtPoint2i(points - 1, series - 1));
  *levelData = *heights;
  if (separateLevelData == 0) return;
  // Both bounds are inclusive. With 8 series, (8 - 2) / 2 = 3 gives heights 0 to 3 and level data
  // 4 to 7. With 7 series the heights are 0 to 2, and the odd series goes to the level data.
  heights->max.y = (series - 2) / 2;
  levelData->min.y = heights->max.y + 1;
}

void VtSurfaceDesc::GetDataRange(const VtChartDataSource *source, double *minimum,
                                 double *maximum) const {
  *minimum = 0.0;
  *maximum = 1.0;
  // Without a source the range stays 0 to 1, so callers still get a usable scale.
  if (source == nullptr) return;
  VtRect2i heights, levelData;
  ComputeGrid(source, &heights, &levelData);
  VtSurfaceData data(source, nullptr, levelData, 0.0);
  data.GetRange(minimum, maximum);
}

void VtSurfaceDesc::SetOwnAxisRangeFromData(VtChart *chart) {
  double minimum = 0.0, maximum = 1.0;
  GetDataRange(chart != nullptr ? chart->GetDataSource() : nullptr, &minimum, &maximum);
  levelAxis->SetComputedMinimum(minimum);
  levelAxis->SetComputedMaximum(maximum);
  levelAxis->SetScaleDivisions(10);
  if (levelAxis == &ownAxis) FitOwnAxis();
}

// Level k - 1 is the upper bound of division k: tick 0 is no level.
void VtSurfaceDesc::ComputeAutomaticLevels(VtChart *chart) {
  if (separateLevelData != 0) {
    SetOwnAxisRangeFromData(chart);
  } else if (levelAxis->IsFixedScaleEffective() != 0) {
    levelAxis->ComputeScaleStep();
  }
  VtAxisPainter *painter = levelAxis->GetPainter();
  const VtScaleInterval *scale = painter != nullptr ? painter->GetInterval() : nullptr;
  // An axis without a scale has no ticks: no levels.
  const int divisions = scale != nullptr ? levelAxis->GetMajorDivisions() : 0;
  // Slots that survive the resize keep their items, and the loop rewrites just the level, so pens,
  // brushes and labels outlast a recompute.
  levels.SetSize(divisions > 0 ? divisions : 0);
  if (scale == nullptr) return;
  VtTickRecord record;
  record.axis = levelAxis;
  for (VtTickRecord *tick = scale->FirstTick(record); tick != nullptr;
       tick = scale->NextTick(record, 0)) {
    // With 5 divisions, ticks 1 to 5 fill slots 0 to 4; tick 0 gives slot -1 and is skipped.
    const int slot = tick->majorIndex - 1;
    if (slot < 0 || slot >= levels.GetSize()) continue;
    if (LevelAt(slot) == nullptr) {
      VtCLineItem *made = vt_new<VtCLineItem>();
      // The slot stays null, and BuildLineTable later reports it as VT_NO_MEMORY.
      if (made == nullptr) continue;
      levels.SetAt(slot, made);
      made->Release();
    }
    LevelAt(slot)->level = tick->value;
  }
}

// User levels on the own axis: the range reaches half a step below the
// first level and the last level's own step above the one before it.
void VtSurfaceDesc::SetUserLevelRange(VtChart *chart) {
  const int n = levels.GetSize();
  double minimum = 0.0, maximum = 1.0;
  auto at = [this](int i) { return LevelAt(i) != nullptr ? LevelAt(i)->level : 0.0; };
  // The formulas below read level n - 3, so they need at least three levels; shorter lists take
  // the range of the data.
  if (n <= 2) {
    GetDataRange(chart->GetDataSource(), &minimum, &maximum);
  } else {
    // Levels 10, 20, 30, 40 give 2 * 10 - 20 = 0 and 2 * 30 - 20 = 40.
    minimum = 2 * at(0) - at(1);
    maximum = 2 * at(n - 2) - at(n - 3);
  }
  // Levels that are equal or descend could give an empty range, so it is widened to 1.
  if (minimum >= maximum) maximum = minimum + 1;
  levelAxis->SetComputedMinimum(minimum);
  levelAxis->SetComputedMaximum(maximum);
  levelAxis->ComputeScaleStep();
  if (levelAxis == &ownAxis) FitOwnAxis();
}

int VtSurfaceDesc::Recompute(VtChart *chart) {
  if (chart == nullptr) return VT_OK;
  ChooseLevelAxis(chart->GetPlot());
  if (automaticLevels != 0) {
    ComputeAutomaticLevels(chart);
  } else if (separateLevelData != 0) {
    SetUserLevelRange(chart);
  }
  // Has to follow the level step, which may change the axis range read here. A user's gradient is
  // kept when its start lies below its end; the negated test also replaces equal ends.
  if (automaticLevels != 0 || !(gradientStart.level < gradientEnd.level)) {
    gradientStart.level = levelAxis->GetMinimum();
    gradientEnd.level = levelAxis->GetMaximum();
  }
  return VT_OK;
}

int VtSurfaceDesc::Prepare(VtChart *chart) {
  // Recompute returns early without a chart, yet BuildTables still needs levelAxis, so the axis is
  // chosen here first.
  ChooseLevelAxis(chart != nullptr ? chart->GetPlot() : nullptr);
  const int status = Recompute(chart);
  ApplySeriesColors();
  BuildTables();
  return status;
}

int VtSurfaceDesc::SetColorMode(VtChart *chart, int mode, int automatic) {
  automaticLevels = automatic;
  // Automatic levels do not go with user colours, so that pair becomes a gradient.
  colorMode = automatic != 0 && mode == VT_SURFACE_USER_COLORS ? VT_SURFACE_GRADIENT : mode;
  int status = Recompute(chart);
  if (status == VT_OK) {
    ApplySeriesColors();
    status = BuildTables();
  }
  // Sent after a failure too, because the mode has changed by then.
  Notify(kSurfaceChanged, 0, nullptr);
  return status;
}

int VtSurfaceDesc::BuildLineTable() {
  const int count = levels.GetSize();
  if (lineTable.SetSize(count) != VT_OK) return VT_NO_MEMORY;
  for (int i = 0; i < count; i++) {
    VtCLineItem *item = LevelAt(i);
    // One empty slot empties the whole table, so it is either complete or has no entries.
    if (item == nullptr) {
      lineTable.RemoveAll();
      return VT_NO_MEMORY;
    }
    // The table shares its items with the level list, so the position is stored in the level
    // itself.
    item->position = levelAxis->PointToPosition(&item->level);
    lineTable.SetAt(i, item);
  }
  return VT_OK;
}

int VtSurfaceDesc::BuildTables() {
  int status = levels.GetSize() == 0 ? VT_NO_DATA : VT_OK;
  bandTable.RemoveAll();
  lineTable.RemoveAll();
  const int lines = BuildLineTable();
  if (lines != VT_OK) return lines;
  // When the gradient cannot be built, its partial bands are removed and the bands are copied from
  // the line table instead. An empty level list still returns VT_NO_DATA on either way, unless
  // memory runs out.
  if (colorMode == VT_SURFACE_GRADIENT && BuildGradientBands() == VT_OK) return status;
  bandTable.RemoveAll();
  if (bandTable.CopyContents(&lineTable) != VT_OK) {
    bandTable.RemoveAll();
    status = VT_NO_MEMORY;
  }
  return status;
}
