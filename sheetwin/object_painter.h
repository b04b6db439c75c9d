// The drawing objects a worksheet window's painting draws over its cells:
// the drawing objects serve them, and tell the painting so at start-up
// (shell/foundation_hooks.h). Until then no painter is set and a sheet
// paints its cells without objects, as in a program without windows.
#ifndef VORLA_SHEETWIN_OBJECT_PAINTER_H
#define VORLA_SHEETWIN_OBJECT_PAINTER_H

struct DrawObject;

// Draws the current worksheet window's objects that meet the painted area
// (or only `only`) with their selection marks (sheet_draw_objects,
// objects/object_items.h).
using SheetObjectPainter = void (*)(DrawObject *only);

// Sets the painter (null: no objects are painted).
void sheetwin_set_object_painter(SheetObjectPainter painter);
// Paints the objects through the painter, when one is set.
void sheetwin_paint_objects(DrawObject *only);

#endif
