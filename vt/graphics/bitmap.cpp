/*
 * Expands VT_CONCRETE for VtBitmap, whose operations are all inline in the class.
 */
#include "vt/graphics/bitmap.h"

#include "vt/base/vt_memory.h"

VT_CONCRETE(VtBitmap)
