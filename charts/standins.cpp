// The sheet charts' stand-ins, in one place so that later work finds
// them.
#include "charts/chart_glue.h"

// Charts keep their own selection until the chart library reads the
// statement bytes that follow a selection of charts.
void chart_take_selected_object(DrawObject *, const uint8_t *, int) {}

// The chart commands keep their states until the chart library knows the
// chart's type.
void chart_glue_fill_menu_state(const void *, uint8_t *) {}

// Parts selected inside a chart have no names until the chart library
// keeps them: a recorded selection names the chart's object instead.
int chart_part_name(const void *, int, LenString *out) {
  out[0] = 0;
  return 0;
}
