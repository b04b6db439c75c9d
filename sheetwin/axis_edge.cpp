// The row or column edge under the pointer in a heading strip: the edge a
// drag would move, and behind it the hidden row or column it reopens.
#include "sheetwin/axis.h"
#include "sheetwin/pointer.h"
#include "sheetwin/worksheet_window.h"

namespace {

// How near (pixels) the pointer must be to an edge to take it.
constexpr int32_t kEdgeSlack = 2;
// An axis without a heading entry: the start edge is taken this close.
constexpr int32_t kStartSlack = 3;

int16_t &area_of(WindowRecord *window) { return sheetwin_tail(window)->events.pointer_area; }

}  // namespace

int axis_edge_at(WindowRecord *window, int32_t position, int32_t edge[2], const SheetAxis *axis,
                 int32_t (*size)(WindowRecord *, int), int area) {
  if (axis->count <= 0) {
    area_of(window) = AREA_CELLS;
    return AREA_CELLS;
  }
  if (axis->entries[0].index != -1 && position < axis->start + kStartSlack) {
    edge[0] = -1;
    edge[1] = axis->start;
    area_of(window) = static_cast<int16_t>(area);
    return area;
  }
  for (int i = 0; i < axis->count; i++) {
    const AxisEntry &entry = axis->entries[i];
    if (position < entry.last_pixel - kEdgeSlack || position > entry.last_pixel + kEdgeSlack)
      continue;
    edge[0] = entry.index;
    edge[1] = entry.last_pixel;
    // Just past an edge with hidden indexes behind it: the nearest hidden
    // one is dragged open.
    if (position >= entry.last_pixel && i + 1 < axis->count) {
      const int next = axis->entries[i + 1].index;
      if (next > entry.index + 1 && size(window, next - 1) == 0) edge[0] = next - 1;
    }
    area_of(window) = static_cast<int16_t>(area);
    return area;
  }
  area_of(window) = AREA_CELLS;
  return AREA_CELLS;
}
