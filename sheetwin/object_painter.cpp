/*
 * Keeps one painter callback and passes object painting on to it, doing nothing while none is set.
 */
#include "sheetwin/object_painter.h"

namespace {

SheetObjectPainter object_painter = nullptr;

}  // namespace

void sheetwin_set_object_painter(SheetObjectPainter painter) { object_painter = painter; }

void sheetwin_paint_objects(DrawObject *only) {
  if (object_painter != nullptr) object_painter(only);
}
