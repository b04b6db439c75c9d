#include "graphics/cursor_shapes.h"

#include "graphics/port.h"
#include "graphics/track_state.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_cursor.h"

unsigned long cursor_table[CURSOR_KIND_COUNT];
unsigned long cursor_last_window;
int cursor_last_kind = -1;

namespace {

// Device contexts draw into pixmaps, which have no cursor.
constexpr int16_t kDeviceContextType = 3;

unsigned long port_window(const Port *port) {
  if (port == nullptr || port->window_type == kDeviceContextType) return 0;
  return port->drawable;
}

}  // namespace

void set_x_cursor_shape(int kind) {
  if (*track_state & TRACK_ACTIVE_BITS) return;
  unsigned long window = port_window(current_port);
  if (window == 0 || xdisplay.display == nullptr) return;
  if (window == cursor_last_window && kind == cursor_last_kind) return;
  cursor_last_window = window;
  cursor_last_kind = kind;
  // Negative kinds are the registry's own; they have no shape either.
  if (kind < 0 || kind >= CURSOR_KIND_COUNT || kind == CURSOR_UNCHANGED) return;
  xl_define_cursor(xdisplay.display, window, cursor_table[kind]);
}
