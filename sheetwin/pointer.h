// The worksheet window's pointer: motion (also with no button down),
// press and release in the cells, headings, edit bar and tab bar; edge
// drags that size rows and columns; the cell events of cells under the
// pointer.
#ifndef VORLA_SHEETWIN_POINTER_H
#define VORLA_SHEETWIN_POINTER_H

#include <cstdint>

struct SheetAxis;
struct WindowRecord;

// Pointer areas, also the cursor kinds the window shows.
enum : int16_t {
  AREA_NONE = 0,
  AREA_CELLS = 1,
  AREA_ROW_EDGE = 3,
  AREA_COLUMN_EDGE = 4,
  AREA_TEXT = 6,
  AREA_CONTROL = 7,
  AREA_POINTING = 10,
};

// Shared by all worksheet windows.
extern int16_t mouse_button_down;
// A press above the sheet area was taken by an object handler in pixels;
// also set when a popup closes without a choice.
extern int16_t object_drag_active;
// 1 for a button-3 press; -1 once its click event fired on release.
extern int16_t right_button_click;
extern int32_t pointer_last[2], pointer_prev[2];    // vertical, horizontal
extern int32_t drag_edge_row[2], drag_edge_col[2];  // index, edge pixel

void sheetwin_pointer_motion(WindowRecord *window, int vertical, int horizontal, int modifiers);
void sheetwin_press(WindowRecord *window, int vertical, int horizontal, int modifiers);
void sheetwin_release(WindowRecord *window, int vertical, int horizontal, int modifiers);
// Leaves the hovered cell for (row, column) (-2, -2: none), firing the
// leave and enter events of cells with cell events at `position`
// {vertical, horizontal} (null: none given); 0 when a cell event stopped
// the default action (the cursor kind in `area`, when given, is then 0).
int sheetwin_track_hover_cell(WindowRecord *window, int row, int column, int *area,
                              const int32_t position[2], int modifiers);
// The area code when an edge of `axis` lies within 2 pixels of `position`
// (its index and pixel into `edge`), else 1.
int axis_edge_at(WindowRecord *window, int32_t position, int32_t edge[2], const SheetAxis *axis,
                 int32_t (*size)(WindowRecord *, int), int area);
// Runs the recorded row-height (columns 0) or column-width command.
void sheetwin_run_size_command(int columns, int first_row, int last_row, int first_column,
                               int last_column, int32_t size);

#endif
