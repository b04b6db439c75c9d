// Sheet tabs and the edit bar's drawing: the tab bar under the edit bar,
// its navigation buttons and status boxes, the reference box, the button
// groups and the direction pad.
#ifndef VORLA_SHEETWIN_TABS_H
#define VORLA_SHEETWIN_TABS_H

struct WindowRecord;

// Lays the tabs out in the tab strip; 0 for a null window or when the tab
// rectangles cannot be allocated.
int sheetwin_layout_tabs(WindowRecord *window);
// The whole tab bar (with the tab bar hidden, only frees the tab rectangles).
void sheetwin_draw_tab_strip(WindowRecord *window);
// Items -1 the reference box, 0..7 the button bar.
void entrybar_draw(WindowRecord *window, int first, int last);
// Items 8 and 9.
void entrybar_draw_second_group(WindowRecord *window, int first, int last);
// 0 the frame, 1..4 the arrows.
void entrybar_draw_pad(WindowRecord *window, int first, int last);

#endif
