// The older chart engine's record: a chart as version 2 and 3 documents
// store it (head, three blocks, four axes, a fourth block and a series
// table). A record lives for one read or one write of a document: the
// reader turns each into a library chart, the writer makes one of each
// chart.
#ifndef VORLA_CHARTS_CHART_RECORD_H
#define VORLA_CHARTS_CHART_RECORD_H

#include <cstdint>

#include "charts/chart_dataref.h"
#include "docfile/chart_axis_record.h"
#include "docfile/serializer.h"

// The kind the seventh data reference of a version-3 head carries when
// every series holds four references. Stored in documents: do not renumber.
constexpr int16_t CHART_SERIES_MARKER = 666;
// Chart types whose series count follows the third axis.
enum : uint8_t { CHART_TYPE_5 = 5, CHART_TYPE_6 = 6 };

struct ChartHead {
  RecFramedStyle frames[2];
  RecStyle styles[3];
  uint8_t raw[8];
  RecRaw8Value value;
  ChartDataRef refs[7];
  int16_t word;
  int32_t value32;
  int16_t words[8];  // the sixth is the series count
  uint8_t chart_type;
  uint8_t options;
};

struct ChartBlock1 {
  RecStyle style;
  int16_t words[3];
  int32_t values[5];
  int16_t word;
  uint8_t bytes[2];
};

struct ChartBlock2 {
  int16_t words[3];
  uint8_t bytes[2];
};

struct ChartBlock4 {
  RecRealList list;
  int16_t words[5];
  uint8_t raw[3][8];
  RecRaw8Value values[2];
  int16_t tail[8];  // the eighth from version 3 on
};

struct ChartPointBlock {
  int16_t words[5];
  uint8_t bytes[3];
};

struct ChartSeries {
  uint8_t raw[8];
  RecRaw4Pair pair;
  RecRaw8Value values[2];
  ChartDataRef refs[4];  // the fourth only in marked version-3 files
  ChartPointBlock point;
};

struct ChartRecord {
  int16_t number;     // positive; files store it negated the first time
  int16_t use_count;  // chart_record_free frees at the last
  ChartHead head;
  ChartBlock1 block1;
  ChartAxis axes[4];
  ChartBlock2 block2;
  int16_t block3[7];
  ChartBlock4 block4;
  ChartSeries *series;  // owned, series_capacity entries
  int16_t series_capacity;
  int16_t series_source;  // types 5 and 6 store it as block 2's second word
};

// The series count of the head.
inline int16_t &chart_series_count(ChartRecord *record) { return record->head.words[5]; }

// Drops one use of the record, freeing it with its data references,
// series table and lists at the last; clears the pointer.
void chart_record_free(ChartRecord **record);

// Adapts a record copy to the version-2 layout (`old` non-zero). 1.
int chart_record_to_old_layout(ChartRecord *record, int old);

// The bindings of the record's parts (the axis's is docfile's);
// `version` picks the fourth block and series templates.
const RecBinding *chart_head_binding();
const RecBinding *chart_block1_binding();
const RecBinding *chart_block2_binding();
const RecBinding *chart_block3_binding();
const RecBinding *chart_block4_binding(int version);
const RecBinding *chart_series_binding(int marked);
const RecBinding *chart_point_binding();
extern const RecBinding *const chart_all_bindings[];

#endif
