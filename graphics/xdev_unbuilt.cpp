// Operations whose work comes later: every table has them, and until then
// they draw least forms.
#include "graphics/xdev_ops.h"

// Text in a face of the 3D box (turned_text_in_plane) waits for the 3D
// projection and the scaled font of 3D charts: until then it draws nothing.
int gfx_draw_text_rotated(const TurnedText *) { return 1; }
