// Sheet tabs and the edit bar's drawing: the tab bar under the edit bar,
// its navigation buttons and status boxes, the reference box, the button
// groups and the direction pad; selecting a sheet by its tab.
#ifndef VORLA_SHEETWIN_TABS_H
#define VORLA_SHEETWIN_TABS_H

#include "foundation/pstring.h"

struct WindowRecord;

// Steps of scrolling the tabs are not drawn while set (the sheet command
// sets it).
extern int16_t tab_scroll_instant;

// Layout and scrolling

// Lays the tabs out in the tab strip; 0 for a null window or when the tab
// rectangles cannot be allocated.
int sheetwin_layout_tabs(WindowRecord *window);
// Direction 0 towards the first sheet, 1 towards the last.
void tabs_scroll_step(WindowRecord *window, int direction, int no_redraw);
// Mode 1: no drawing; 0: draws once at the end when the steps were not drawn.
void tabs_scroll_to(WindowRecord *window, int position, int mode);
int tab_is_shown(WindowRecord *window, int position, int direction);
void tabbar_update_nav_buttons(WindowRecord *window, int no_redraw);

// Drawing

// The whole tab bar (with the tab bar hidden, only frees the tab rectangles).
void sheetwin_draw_tab_strip(WindowRecord *window);
void tabs_draw_all(WindowRecord *window);
void tab_draw(WindowRecord *window, int position, int parts);
void tabbar_draw_nav_button(WindowRecord *window, int button, int pressed);
// Box 0 or 1; parts bit 7 the frame, bit 8 the contents.
void sheetwin_draw_status_box(WindowRecord *window, int box, int parts);
// The message number naming the status box's picture, 0 none.
int status_icon_message(WindowRecord *window, int box);
// Items -1 the reference box, 0..7 the button bar.
void entrybar_draw(WindowRecord *window, int first, int last);
// Items 8 and 9.
void entrybar_draw_second_group(WindowRecord *window, int first, int last);
// The window's reference box text, at once when it fits in the box, else
// clipped to it; the baseline is placed for the interface font size.
void entrybar_draw_reference_text(WindowRecord *window, int font_size);
// 0 the frame, 1..4 the arrows (right, up, left, down).
void entrybar_draw_pad(WindowRecord *window, int first, int last);
// Edit-bar button `item` (0..9) as drawn; 0 for other items.
int entrybar_button_rect(WindowRecord *window, int item, int32_t out[4]);
// The direction pad's square: inset by 3, its side a multiple of 6. 0 when
// the window has no pad.
int entrybar_pad_square(WindowRecord *window, int32_t out[4]);
// Registers the edit-bar, navigation and status pictures and their masks,
// read on first use from `directory`. 0 when memory runs out.
int tabs_register_pictures(const char *directory);
// Registers the picture `name` from "name.xpm" in `directory` and its mask
// "namem" from "namem.xbm". 0 when memory runs out.
int tabs_register_picture(const char *directory, const char *name);
void draw_icon_in_rect(int top, int left, int bottom, int right, const char *picture, int framed,
                       int pressed);

// The mouse in the tab bar

// Position of the tab under the point, or -1.
int tab_at_point(WindowRecord *window, int vertical, int horizontal);
void tabbar_press(WindowRecord *window, int vertical, int horizontal, int modifiers);
void tabbar_drag(WindowRecord *window, int vertical, int horizontal, int modifiers);
void tabbar_release(WindowRecord *window, int vertical, int horizontal, int modifiers);

// Sheets by position

// 1, or 0 when the position is not a sheet.
int sheetwin_select_sheet(WindowRecord *window, int position);
// The position of the sheet named `name`, or -1.
int sheet_position_by_name(WindowRecord *window, const LenString *name);

#endif
