// Drawing the objects of a worksheet window. Until drawing objects are
// shown on sheets there is nothing to draw.
#include "objects/object_items.h"

void sheet_draw_objects(DrawObject *object) { (void)object; }
