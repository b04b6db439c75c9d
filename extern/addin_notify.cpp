#include "extern/addin_notify.h"

// No add-in library can be loaded yet, so there is nobody to tell.
void addin_notify_cell_changed(WorksheetDocument *, int, int, int, int) {}
void addin_notify_recalc_begin(WorksheetDocument *) {}
void addin_notify_recalc_end(WorksheetDocument *) {}
