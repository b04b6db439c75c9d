// Handles of selected drawing objects: no object is shown with handles
// until the on-screen object items exist.
#include "objects/object_select.h"

void objsel_draw_handles(int mode, int unlink) {
  (void)mode;
  (void)unlink;
}
