// What the zoom modules share among themselves.
#ifndef VORLA_GRAPHICS_ZOOM_IMPL_H
#define VORLA_GRAPHICS_ZOOM_IMPL_H

struct Port;

// Switches the port's current level on or off around one forwarded call:
// the tables and the port's geometry only, as set_window_zoom_active does
// without saving the geometry again or rebuilding the scaled table.
void zoom_switch_level(Port *port, int on);

#endif
