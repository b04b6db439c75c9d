// The drawing objects of a worksheet window as it shows them: its
// on-screen items, rebuilt with the layout, and their drawing.
#ifndef VORLA_OBJECTS_OBJECT_ITEMS_H
#define VORLA_OBJECTS_OBJECT_ITEMS_H

#include <cstdint>

struct DrawObject;
struct SelectionItem;
struct WindowRecord;
struct WorksheetDocument;

// Pane codes of an item: bit 0 the title columns, bit 1 the title rows.
enum : int16_t {
  OBJITEM_PANE_CELLS = 0,    // the scrolling cells
  OBJITEM_PANE_COLUMNS = 1,  // the strip of title columns
  OBJITEM_PANE_ROWS = 2,     // the strip of title rows
  OBJITEM_PANE_CORNER = 3,   // the corner of both
};

// View flags that take objects off a window.
enum : uint16_t {
  VIEW_HIDE_DRAWINGS = 0x0002,     // every object but control hosts
  VIEW_HIDE_CONTROLS = 0x0200,     // hosts of controls other than text boxes
  VIEW_HIDE_TEXT_BOXES = 0x0400,   // hosts of text boxes without the field option
  VIEW_HIDE_TEXT_FIELDS = 0x1000,  // hosts of text boxes with it
};
// The text box option the two text-box view flags tell apart.
constexpr uint16_t CONTROL_OPTION_TEXT_FIELD = 0x0100;

// One object as a worksheet window shows it in one pane. A window's list
// runs back to front: the frontmost object's items come last.
struct ObjectItem {
  int32_t frame[4];          // {top, left, bottom, right}, pixels of the window
  int32_t extent[4];         // the frame grown by the drawing margin, clipped to the pane
  DrawObject *object;        // the object shown
  SelectionItem *selection;  // the selection item linked to it (cells pane only), or null
  int16_t pane;              // OBJITEM_PANE_*
  ObjectItem *next;
};

// Rebuilds the current worksheet window's items; the window's last
// selection item.
SelectionItem *sheetwin_build_object_items();
// Rebuilds the items of every worksheet window showing the document.
void doc_rebuild_object_items(WorksheetDocument *document);
// Frees the window's items.
void objitem_free_list(WindowRecord *window);

// The item the mouse handling remembers (a rebuild moves it to the first
// new item of the same object), or null; and remembering one.
ObjectItem *objitem_remembered();
void objitem_remember(ObjectItem *item);

// The drawing margin of the object in twips: the room its pen and
// arrowheads take beyond its frame.
int32_t object_draw_margin(const DrawObject *object);
// Draws one object into the item's frame through the current device.
void object_draw(DrawObject *object, const ObjectItem *item);
// Draws the current worksheet window's objects that meet the painted
// area (or only `object`), then the chart selection marks and handles.
void sheet_draw_objects(DrawObject *object);

#endif
