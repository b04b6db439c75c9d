// What the repaint files share: invalidating through the current
// update-region table.
#ifndef VORLA_SHEETWIN_REPAINT_IMPL_H
#define VORLA_SHEETWIN_REPAINT_IMPL_H

#include <cstdint>

struct WindowRecord;

// Adds the rectangle (current port pixels) to the update region.
void repaint_invalidate_rect(int32_t top, int32_t left, int32_t bottom, int32_t right);
// Adds the window's whole port rectangle; the window's port is current.
void repaint_invalidate_port(WindowRecord *window);

#endif
