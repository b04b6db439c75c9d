// Brackets of a worksheet window's work that must run at 100 percent: a
// push saves the current port's zoom and switches it to 100, the pop that
// follows restores the saved zoom. Brackets nest.
#ifndef VORLA_SHEETWIN_ZOOM_STACK_H
#define VORLA_SHEETWIN_ZOOM_STACK_H

#include "sheet/sheet_view.h"  // ZoomStack

struct WindowRecord;

// All three act on the current drawing port: the caller has made the
// window's port current. Every push is followed by exactly one pop on the
// same window before the caller returns, also on its error paths.

// Saves the port's zoom and sets it to 100. A push past ZOOM_STACK_MAX
// nested ones is refused (the zoom left alone; its pop then does
// nothing): 0. Else 1.
int zoom_push_actual_size(WindowRecord *window);
// Saves the port's zoom as above; sets it to 100 only while the window's
// in-cell entry line is the text being edited.
int zoom_push_actual_size_if_entry(WindowRecord *window);
// Sets the port's zoom to the one the matching push saved. A pop without
// a push is ignored.
void zoom_pop(WindowRecord *window);

#endif
