// The sheet charts' stand-ins, in one place so that later work finds
// them.
#include "charts/chart_glue.h"

// The chart commands keep their states until the chart library knows the
// chart's type.
void chart_glue_fill_menu_state(const void *, uint8_t *) {}
