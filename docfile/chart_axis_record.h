// One axis of the older chart engine's record, as version 2 and 3
// documents hold it (four to a chart, in axis id order 1 to 4), and its
// bindings to the serializer's templates. The title is a framed style
// whose style holds the host backdrop's bytes (fill brush, shadow brush,
// frame pen and width, shadow offsets) and whose value is the title's
// vertical flag; each pen holds the host pen's eight bytes and its width.
#ifndef VORLA_DOCFILE_CHART_AXIS_RECORD_H
#define VORLA_DOCFILE_CHART_AXIS_RECORD_H

#include <cstdint>

#include "docfile/serializer.h"

struct ChartAxis {
  double minimum;
  double maximum;
  double log_base;
  RecFramedStyle title;
  RecRaw8Value line_pen;
  RecRaw8Value major_grid_pen;
  RecRaw8Value minor_grid_pen;
  uint8_t label_format[8];  // layout state: two zero bytes in documents
  int32_t label_height;
  int32_t tick_length;
  int16_t major_divisions;
  int16_t minor_divisions;
  int16_t decimals;  // not kept in documents
  uint8_t axis_side;
  uint8_t label_position;
  uint8_t label_source;
  uint8_t scale_type;  // the glue's scale code
  uint8_t fixed_scale;
  uint8_t display;  // 0 hidden, 1 shown without its title, 2 shown
  uint8_t tick_style;
  uint8_t label_option;  // the label interval; from version 3 on
};

// The binding of one axis for a document of `version` (the label option
// is stored from version 3 on).
const RecBinding *chart_axis_binding(int version);
extern const RecBinding chart_axis_old_binding;
extern const RecBinding chart_axis_current_binding;

#endif
