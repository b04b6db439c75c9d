// Whether new old chart records get the colour display's defaults.
#include <X11/X.h>

#include "charts/chart_record.h"
#include "graphics/port.h"
#include "graphics/xdisplay.h"

int chart_record_colour_display() {
  return current_port != nullptr && current_port->color_flag != 0 &&
                 xdisplay.visual_class > StaticColor
             ? 1
             : 0;
}
