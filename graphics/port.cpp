#include "graphics/port.h"

// No drawing device exists yet: no window can become a port, and no
// window has zoom mappings.

DrawPort *current_port = nullptr;

void device_set_port(WindowRecord *) { current_port = nullptr; }
int zoom_depth(WindowRecord *) { return 0; }
void zoom_free_mappings(WindowRecord *) {}
