// The legend of an old chart record. The layout fields are worked out
// when the legend is laid out; records made from library charts store
// one spacing in both steps.
#ifndef VORLA_DOCFILE_CHART_LEGEND_RECORD_H
#define VORLA_DOCFILE_CHART_LEGEND_RECORD_H

#include <cstdint>

#include "docfile/host_forms.h"

// The position code of a hidden legend.
constexpr uint8_t HOST_LEGEND_HIDDEN = 5;

struct LegendRecord {
  HostBackdrop backdrop;
  int16_t entries;
  int16_t columns;
  int16_t rows;
  int32_t marker_box;  // twips: the largest font size times 20
  int32_t entry_width;
  int32_t text_width;  // of the last entry's text
  int32_t column_step;
  int32_t row_step;
  int16_t compressed;  // 1: laid out in the compressed form
  uint8_t content;     // 0 none, 1 to 4 the symbol kind, 5 and 6 per point or band
  uint8_t position;    // position code 0 to 4; HOST_LEGEND_HIDDEN
};

#endif
