#include "charts/chart_record.h"

#include <X11/X.h>

#include "graphics/port.h"
#include "graphics/xdisplay.h"

int chart_record_colour_display() {
  return current_port != nullptr && current_port->color_flag != 0 &&
                 xdisplay.visual_class > StaticColor
             ? 1
             : 0;
}

int chart_record_to_old_layout(ChartRecord *, int) { return 1; }
