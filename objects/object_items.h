// The drawing objects of a worksheet window as it shows them: its
// on-screen items, rebuilt with the layout, and their drawing.
#ifndef VORLA_OBJECTS_OBJECT_ITEMS_H
#define VORLA_OBJECTS_OBJECT_ITEMS_H

struct DrawObject;
struct SelectionItem;
struct WorksheetDocument;

// Rebuilds the current worksheet window's items; the window's last
// selection item.
SelectionItem *sheetwin_build_object_items();
// Rebuilds the items of every worksheet window showing the document.
void doc_rebuild_object_items(WorksheetDocument *document);
// Draws the current worksheet window's objects that meet the painted
// area (or only `object`), then the chart selection marks and handles.
void sheet_draw_objects(DrawObject *object);

#endif
