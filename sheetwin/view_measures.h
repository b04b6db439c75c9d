// The view measures of a worksheet window, as the formula language reads
// them: the sheet area its axes lay out, in twips at the window's zoom.
#ifndef VORLA_SHEETWIN_VIEW_MEASURES_H
#define VORLA_SHEETWIN_VIEW_MEASURES_H

#include <cstdint>

struct WindowRecord;

// Width and height of the area the columns and rows may use, and the
// first pixel of each axis (where the headings start), converted from
// pixels by the window's zoomed resolution. 0 for a window that is no
// worksheet window.
int sheetwin_view_measures(WindowRecord *window, int32_t out[4]);

#endif
