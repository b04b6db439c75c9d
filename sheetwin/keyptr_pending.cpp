// Pending: the keys and the pointer replace these.
#include "sheetwin/keys.h"
#include "sheetwin/pointer.h"

int16_t mouse_button_down, object_drag_active, right_button_click;
int32_t pointer_last[2], pointer_prev[2], drag_edge_row[2], drag_edge_col[2];
// Answers index 0 for every thumb position, in both directions.
int thumb_to_index(WindowRecord *window, int horizontal, int position) {
  (void)window;
  (void)horizontal;
  (void)position;
  return 0;
}
// Answers 0 for every position and writes nothing to `edge`, which keeps what the caller had in
// it; `size` is not called.
int axis_edge_at(WindowRecord *window, int32_t position, int32_t edge[2], const SheetAxis *axis,
                 int32_t (*size)(WindowRecord *, int), int area) {
  (void)window;
  (void)position;
  (void)edge;
  (void)axis;
  (void)size;
  (void)area;
  return 0;
}
// Takes its arguments and returns, with no effect on the sheet.
void sheetwin_run_size_command(int columns, int first_row, int last_row, int first_column,
                               int last_column, int32_t size) {
  (void)columns;
  (void)first_row;
  (void)last_row;
  (void)first_column;
  (void)last_column;
  (void)size;
}
