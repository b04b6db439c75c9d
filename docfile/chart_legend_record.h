// The legend's part of the older chart engine's record, as version 2 and
// 3 documents hold it: the host backdrop record, the entry count, the
// spacing twice, the entry orientation flag and the host position code.
#ifndef VORLA_DOCFILE_CHART_LEGEND_RECORD_H
#define VORLA_DOCFILE_CHART_LEGEND_RECORD_H

#include <cstddef>
#include <cstdint>

// The position code of a hidden legend.
constexpr uint8_t HOST_LEGEND_HIDDEN = 5;

struct HostLegend {
  uint8_t backdrop[36];  // the host backdrop record, byte for byte
  int16_t entry_count;
  uint8_t unused[18];
  int32_t spacing[2];
  int16_t turned;  // 1 when the entries' orientation is not 0
  uint8_t unused2;
  uint8_t position;  // host position code
};
static_assert(offsetof(HostLegend, entry_count) == 36);
static_assert(offsetof(HostLegend, spacing) == 56);
static_assert(offsetof(HostLegend, turned) == 64);
static_assert(offsetof(HostLegend, position) == 67);

#endif
