#include "objects/control_link.h"

// Controls carry no cell links yet.
int control_linked_cell(const ControlRecord *, int16_t *, int16_t *, int16_t *) { return 0; }
