// The worksheet window's pointer. Presses, drags and releases do not
// select yet; leaving the hovered cell always lets the default go on.
#include "sheetwin/pointer.h"

void sheetwin_pointer_motion(WindowRecord *, int, int, int) {}
void sheetwin_press(WindowRecord *, int, int, int) {}
void sheetwin_release(WindowRecord *, int, int, int) {}

int sheetwin_track_hover_cell(WindowRecord *, int, int, int *area, int, int) {
  if (area != nullptr) *area = 0;
  return 1;
}
