/*
 * Maps matrix indices onto a rectangle of chart cells. The constructor settles the quadrant and
 * the matrix size together, and GetValue relies on the two matching. Both GetValue and GetRange
 * fetch through ReadCell, but only GetValue turns the result into an axis position. The source and
 * the axis are held as plain pointers without a reference, so they must outlive the matrix.
 */
#include "vt/plot/surface_data.h"

#include <cmath>

#include "vt/base/status.h"
#include "vt/base/value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart_data_source.h"

VT_CONCRETE(VtSurfaceData)

VtSurfaceData::VtSurfaceData(const VtChartDataSource *from, const VtAxis *valueAxis,
                             const VtRect2i &area, double angle)
    : VtBiCubicData(area.max.x - area.min.x + 1, area.max.y - area.min.y + 1),
      source(from),
      axis(valueAxis),
      rect(area) {
  double turned = std::fmod(angle, 360.0);
  // fmod keeps the sign of the angle: -30 becomes 330 and so quadrant 3.
  if (turned < 0) turned += 360.0;
  quadrant = static_cast<int>(turned) / 90;
  // In these quadrants GetValue runs i along y and j along x, so the extents trade places: 5
  // points by 3 series becomes 3 by 5.
  if (quadrant == 0 || quadrant == 2) std::swap(columns, rows);
}

// Source and axis are compared by identity, not by content. A 1 means different and gives no order
// between the two.
int VtSurfaceData::CompareContents(const VtSurfaceData &other) const {
  const bool same = source == other.source && quadrant == other.quadrant && axis == other.axis &&
                    rect.min.x == other.rect.min.x && rect.min.y == other.rect.min.y &&
                    rect.max.x == other.rect.max.x && rect.max.y == other.rect.max.y;
  return same ? 0 : 1;
}

bool VtSurfaceData::IsEqual(const VtObject *other) const {
  return other != nullptr && other->GetClassInfo() == GetClassInfo() &&
         CompareContents(*static_cast<const VtSurfaceData *>(other)) == 0;
}

int VtSurfaceData::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  return CompareContents(*static_cast<const VtSurfaceData *>(other));
}

int VtSurfaceData::CopyFrom(const VtObject *from) {
  if (!from->IsKindOf(&VtSurfaceData::classInfo)) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtSurfaceData *>(from);
  source = other->source;
  axis = other->axis;
  rect = other->rect;
  // The extents are already swapped for the quadrant, so they must be copied along with it.
  columns = other->columns;
  rows = other->rows;
  quadrant = other->quadrant;
  return VT_OK;
}

// A missing cell reads as 0.
double VtSurfaceData::ReadCell(int point, int series) const {
  double value = 0.0;
  if (axis != nullptr) {
    axis->GetDataValue(source, point, series, &value, nullptr);
    return value;
  }
  const VtValue *cell = source != nullptr ? source->GetCell(point, series) : nullptr;
  // A failed conversion may have touched the value, so it is set back to 0.
  if (cell != nullptr && cell->GetDouble(&value) != VT_OK) value = 0.0;
  return value;
}

float VtSurfaceData::GetValue(int32_t i, int32_t j) const {
  const int x0 = rect.min.x, y0 = rect.min.y, x1 = rect.max.x, y1 = rect.max.y;
  int x = x0 + i, y = y0 + j;
  // With points 0 to 4 and series 0 to 2, index (0, 0) reads cell (0, 2) in quadrant 0, (4, 2) in
  // 1, (4, 0) in 2 and (0, 0) otherwise.
  switch (quadrant) {
    case 0:
      x = x0 + j, y = y1 - i;
      break;
    case 1:
      x = x1 - i, y = y1 - j;
      break;
    case 2:
      x = x1 - j, y = y0 + i;
      break;
    default:
      break;
  }
  double value = ReadCell(x, y);
  if (axis == nullptr) return static_cast<float>(value);
  return axis->PointToPosition(&value);
}

void VtSurfaceData::GetRange(double *minimum, double *maximum) const {
  *minimum = 0.0;
  *maximum = 1.0;
  // The first cell replaces the defaults; otherwise data that is negative throughout would keep a
  // maximum of 1.
  bool first = true;
  for (int x = rect.min.x; x <= rect.max.x; x++) {
    for (int y = rect.min.y; y <= rect.max.y; y++) {
      const double value = ReadCell(x, y);
      if (first) {
        *minimum = *maximum = value;
        first = false;
      } else if (value < *minimum) {
        *minimum = value;
      } else if (value > *maximum) {
        *maximum = value;
      }
    }
  }
}
