#include "sheetwin/repaint.h"

// Nothing is painted before worksheet windows exist.
void sheet_invalidate_range(WorksheetDocument *, int, int, int, int, int, uint16_t, uint16_t) {}
