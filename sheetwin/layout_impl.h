// Inside the worksheet window layout: its steps, in the order
// sheetwin_layout runs them.
#ifndef VORLA_SHEETWIN_LAYOUT_IMPL_H
#define VORLA_SHEETWIN_LAYOUT_IMPL_H

#include <cstdint>

struct WindowRecord;

// The screen's resolution: the display's once it is known, else the
// window's own.
int32_t layout_screen_dpi(const WindowRecord *window, int vertical);

// Grid-line widths and gaps, axis bounds, the edit bar and the tab bar.
// 0 when the tabs could not be laid out: the layout ends there.
int layout_header_sizes(WindowRecord *window);
// The five panes from the axes.
void layout_panes(WindowRecord *window);
// The scaled mapping, and the object items rebuilt through it.
void layout_objects(WindowRecord *window);

#endif
