// The current drawing port: the window the device draws into, and the
// text attributes it draws text with.
#ifndef VORLA_GRAPHICS_PORT_H
#define VORLA_GRAPHICS_PORT_H

#include <cstdint>

struct WindowRecord;

// What of the current port the worksheet model reads and writes.
struct DrawPort {
  uint8_t text_attributes[4];  // cleared while the entry line is rewritten
};

// The current port, or null when none is set.
extern DrawPort *current_port;

// Makes the window the current drawing port (DeviceOps slot 2); null sets
// no port.
void device_set_port(WindowRecord *window);

// Zoom mappings

// Non-zero while the window's port has an active zoom mapping.
int zoom_depth(WindowRecord *window);
// Frees every zoom mapping of the window.
void zoom_free_mappings(WindowRecord *window);

#endif
