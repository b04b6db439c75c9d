// The arrow statement's drawing: the arrow of drawing objects.
#include "graphics/draw_statement_impl.h"

// Drawing objects are not linked in yet: no arrow is drawn.
int draw_statement_arrow(int32_t, Rect) { return 0; }
