/*
 * Both directions share one table, indexed by code: reading looks a code up and writing searches
 * it from the start.
 */
#include "vt/chart/position_codes.h"

#include <iterator>

#include "docfile/chart_legend_record.h"
#include "vt/chart/chart_section.h"

namespace {

constexpr int kPositionOfCode[] = {3, 4, 6, 1, 0, 2, 1, 1, 1, 5, 7, 6};
constexpr uint8_t kDefaultCode = 1;

}  // namespace

int chart_glue_position_from_code(uint8_t code) {
  return code < std::size(kPositionOfCode) ? kPositionOfCode[code] : VT_SECTION_RIGHT;
}

uint8_t chart_glue_code_from_position(int position) {
  for (uint8_t code = 0; code < std::size(kPositionOfCode); code++) {
    // Position 1 stands under codes 3, 6, 7 and 8, so ascending order settles which one is
    // written.
    if (code != HOST_LEGEND_HIDDEN && kPositionOfCode[code] == position) return code;
  }
  return kDefaultCode;
}
