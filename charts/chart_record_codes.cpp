#include "charts/chart_record_codes.h"

#include <iterator>

#include "vt/plot/method_set.h"

namespace {

// The old chart type of each library chart type. The z-clustered 3D bar
// goes out as 31, which reads back as itself (30 would read as radar).
constexpr int16_t kOldTypes[kVtChartTypeCount] = {5,  0,  6,  1,  7,  2,  8,  3,  9,
                                                  4,  22, 21, 31, 11, 10, 29, 16, 17,
                                                  27, 25, 12, 23, 24, 20, 19, 28, 15};
// The library chart type of each old chart type.
constexpr int kLibraryTypes[] = {1,  3,  5,  7,  9,  0,  2,  4,  6,  8,  14, 13, 20, 0,  16, 26, 16,
                                 17, 23, 24, 23, 11, 10, 21, 22, 19, 19, 18, 25, 15, 18, 12, 20};
// Section positions of placements 0 to 4: title, footnote.
constexpr int kPositions[2][5] = {{0, 2, 1, 1, 1}, {5, 7, 6, 6, 6}};
constexpr uint8_t kDefaultPlacement[2] = {4, 1};

}  // namespace

int16_t chart_old_type_of(int library_type) {
  return library_type >= 0 && library_type < kVtChartTypeCount ? kOldTypes[library_type] : 0;
}

int chart_library_type_of(int old_type) {
  return old_type >= 0 && old_type < static_cast<int>(std::size(kLibraryTypes))
             ? kLibraryTypes[old_type]
             : -1;
}

int chart_position_of_placement(uint8_t placement, int footnote) {
  return placement < CHART_PLACEMENT_HIDDEN ? kPositions[footnote != 0][placement] : -1;
}

uint8_t chart_placement_of_position(int position, int shown, int footnote) {
  if (!shown) return CHART_PLACEMENT_HIDDEN;
  const int column = footnote != 0;
  const uint8_t fallback = kDefaultPlacement[column];
  if (kPositions[column][fallback] == position) return fallback;
  for (uint8_t code = 0; code < CHART_PLACEMENT_HIDDEN; code++)
    if (kPositions[column][code] == position) return code;
  return fallback;
}
