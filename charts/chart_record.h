// The older chart engine's record: a chart as version 2 and 3 documents
// store it (head, three blocks, four axes, a fourth block and a series
// table). Until the chart library lands, a chart object holds its chart as
// such a record; the glue functions convert between the two.
#ifndef VORLA_CHARTS_CHART_RECORD_H
#define VORLA_CHARTS_CHART_RECORD_H

#include <cstdint>

#include "charts/chart_dataref.h"
#include "docfile/chart_axis_record.h"
#include "docfile/serializer.h"
#include "vt/base/object.h"

struct DrawObject;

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
  int16_t number;      // positive; files store it negated the first time
  int16_t use_count;   // chart_record_free frees at the last
  DrawObject *object;  // the object the chart is tied to
  ChartHead head;
  ChartBlock1 block1;
  ChartAxis axes[4];
  ChartBlock2 block2;
  int16_t block3[7];
  ChartBlock4 block4;
  ChartSeries *series;  // owned, series_capacity entries
  int16_t series_capacity;
  int16_t series_source;  // types 5 and 6 store it as block 2's second word
  // In memory only: the kind of the element selected inside the chart
  // (0 none).
  int16_t selected_item;
  // The chart library's object graph of the chart, one count held (null
  // while the chart has none).
  VtObject *root;
};

// The series count of the head.
inline int16_t &chart_series_count(ChartRecord *record) { return record->head.words[5]; }

// The chart record numbered `number` among the chart objects (kind 4) of
// `list`, searching a group's members before going on; null when none.
ChartRecord *chart_record_find(DrawObject *list, int number);
// Drops one use of the record, freeing it with its data references,
// series table and lists at the last; clears the pointer.
void chart_record_free(ChartRecord **record);
// Stores `object` as the chart's object (the first view of the chart).
void chart_tie_object(ChartRecord *chart, DrawObject *object);

// The record of `chart` for an old-layout save, with one more use (the
// caller frees it), and the number to store: negative when `object` is the
// chart's own object (the record is written in full), positive for a
// further view. 1 on success.
int chart_glue_to_record(ChartRecord *chart, const DrawObject *object, ChartRecord **record,
                         int16_t *number);
// Builds a chart from `record` into the slot (taking one more use of it).
// 1 on success.
int chart_glue_from_record(ChartRecord *record, ChartRecord **slot);
// Adapts a record copy to the version-2 layout (`old` non-zero). 1.
int chart_record_to_old_layout(ChartRecord *record, int old);
// Writes or reads a chart as the chart library's object archive (version 4
// and later): the chart's root object through an archive over the
// serializer's output position or the reader's cursor, which take the
// position after the archive back. A chart without a root answers "not
// available" (error 35), and so does a stored class the library does not
// know yet. 1 on success; on failure the slot stays null.
int chart_glue_save(uint8_t **position, ChartRecord *chart);
int chart_glue_load(uint8_t **cursor, ChartRecord **slot);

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
