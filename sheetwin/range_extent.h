// The size on the sheet of a range whose ends lie inside cells, as the
// objects and controls placed over it would take.
#ifndef VORLA_SHEETWIN_RANGE_EXTENT_H
#define VORLA_SHEETWIN_RANGE_EXTENT_H

#include <cstdint>

struct AnchoredRange;

// Device units in which a range may extend at most.
constexpr int32_t RANGE_EXTENT_MAX = 32766;

// Width and height of `range` (bounds in order) on the current sheet of
// the current document, in device units, from the first bound's fraction
// to the last's; each -1 when above RANGE_EXTENT_MAX. Without a current
// document both are 0.
void sheetwin_range_extent(const AnchoredRange *range, int32_t *width, int32_t *height);

#endif
