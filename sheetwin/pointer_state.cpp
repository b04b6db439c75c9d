// What the worksheet windows' pointer handlers keep between events, kept
// apart from the handlers so those that only ask whether a button is down
// do not depend on them.
#include "sheetwin/pointer.h"

int16_t mouse_button_down, object_drag_active, right_button_click;
int32_t pointer_last[2], pointer_prev[2], drag_edge_row[2], drag_edge_col[2];
