// Operations whose work comes later (text in 3D planes): every table has
// them, and until then they draw least forms.
#include "graphics/xdev_ops.h"

// Text in a face of the 3D box draws nothing.
int gfx_draw_text_rotated(const TurnedText *) { return 1; }
