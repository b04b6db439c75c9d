// One axis of the older chart engine's record, as version 2 and 3
// documents hold it (four to a chart, in axis id order 1 to 4), and its
// bindings to the serializer's templates. The title's rotation is its
// vertical flag (1 vertical).
#ifndef VORLA_DOCFILE_CHART_AXIS_RECORD_H
#define VORLA_DOCFILE_CHART_AXIS_RECORD_H

#include <cstdint>

#include "docfile/host_forms.h"
#include "docfile/serializer.h"
#include "docfile/title_record.h"

struct ChartAxis {
  double minimum;
  double maximum;
  double log_base;
  TitleRecord title;
  HostPen line_pen;
  HostPen major_grid_pen;
  HostPen minor_grid_pen;
  uint8_t label_format[8];  // layout state: two zero bytes in documents
  int32_t label_height;
  int32_t tick_length;
  int16_t major_divisions;
  int16_t minor_divisions;
  int16_t decimals;  // not kept in documents
  uint8_t axis_side;
  uint8_t label_position;  // 0 not laid out, 1 on the lines, 2 between them
  uint8_t label_source;    // 0 series names, 1 category labels, 2 values
  uint8_t scale_type;      // the glue's scale code
  uint8_t fixed_scale;     // 1: bounds and divisions are the user's
  uint8_t display;         // 0 hidden, 1 shown without its title, 2 shown
  uint8_t tick_style;      // 1 inside, 2 across, 3 outside, else none
  uint8_t label_option;    // the label interval; from version 3 on
};

// The binding of one axis for a document of `version` (the label option
// is stored from version 3 on).
const RecBinding *chart_axis_binding(int version);
extern const RecBinding chart_axis_old_binding;
extern const RecBinding chart_axis_current_binding;

#endif
