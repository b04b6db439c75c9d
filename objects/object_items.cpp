// The on-screen object items of worksheet windows: for every object of the
// window's sheet that can be seen, one item per pane it can be seen in,
// with its frame and drawing extent in the window's pixels. Items are
// recycled across rebuilds, so a rebuild allocates only what it adds.
#include "objects/object_items.h"

#include <algorithm>

#include "foundation/memory.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/chart_interaction_hooks.h"
#include "objects/control.h"
#include "objects/object_select.h"
#include "objects/object_style.h"
#include "sheet/chart_hooks.h"
#include "sheet/draw_object.h"
#include "sheet/row_table.h"
#include "sheetwin/axis.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The pane codes in the order an object's items are built; each pane
// code's pane record is the one after it.
constexpr int16_t kPaneOrder[] = {OBJITEM_PANE_CELLS, OBJITEM_PANE_ROWS, OBJITEM_PANE_COLUMNS,
                                  OBJITEM_PANE_CORNER};

// Shared by all worksheet windows and pointing into one window's item list, so code that recycles
// or frees items must move or clear it.
ObjectItem *remembered_item;

// Control hosts ignore the drawings flag and follow a flag chosen by their control; a host without
// a control is not hidden by any of them.
bool hidden_by_view(const DrawObject *object, uint16_t view_flags) {
  if (object->type != OBJECT_CONTROL_HOST) return (view_flags & VIEW_HIDE_DRAWINGS) != 0;
  const auto *control = static_cast<const ControlRecord *>(object->data);
  if (control == nullptr) return false;
  if (control->type != CONTROL_TEXT_BOX) return (view_flags & VIEW_HIDE_CONTROLS) != 0;
  if (control->flags & CONTROL_OPTION_TEXT_FIELD) return (view_flags & VIEW_HIDE_TEXT_FIELDS) != 0;
  return (view_flags & VIEW_HIDE_TEXT_BOXES) != 0;
}

// The anchor range, widened by one row and column, misses the rows and
// columns; an empty pane (-2) misses everything.
bool misses(const DrawObject *object, const int16_t rows[2], const int16_t columns[2]) {
  // With rows 10 to 20 in the pane, an object ending in row 9 is kept (9 + 1 is not below 10),
  // while one ending in row 8 is skipped.
  if (rows[0] == -2 || columns[0] == -2) return true;
  return rows[1] < object->first_row - 1 || columns[1] < object->first_column - 1 ||
         object->last_row + 1 < rows[0] || object->last_column + 1 < columns[0];
}

// Prefers the zoomed resolution, so margins grow with the view. Without a port the answer is 1440
// / 15 = 96 dpi.
int32_t resolution(const Port *port, int vertical) {
  if (port == nullptr) return TWIPS_PER_INCH / 15;
  int32_t zoomed = vertical ? port->zoomed_resolution_y : port->zoomed_resolution_x;
  if (zoomed > 0) return zoomed;
  return vertical ? port->resolution_y : port->resolution_x;
}

// The object's frame in the pane: bit 0 of the code takes the title
// columns, bit 1 the title rows.
void pane_frame(const DrawObject *object, int16_t pane, int32_t out[4]) {
  const int in_columns = pane & 1, in_rows = (pane >> 1) & 1;
  out[0] = sheetwin_row_to_y(object->first_row, object->fractions[0], in_rows);
  out[1] = sheetwin_col_to_x(object->first_column, object->fractions[2], in_columns);
  out[2] = sheetwin_row_to_y(object->last_row, object->fractions[1], in_rows);
  out[3] = sheetwin_col_to_x(object->last_column, object->fractions[3], in_columns);
}

// Clips `rect` in place, even when the result is false. Rectangles that only share an edge still
// intersect.
bool intersect(int32_t rect[4], const int32_t with[4]) {
  rect[0] = std::max(rect[0], with[0]);
  rect[1] = std::max(rect[1], with[1]);
  rect[2] = std::min(rect[2], with[2]);
  rect[3] = std::min(rect[3], with[3]);
  return rect[0] <= rect[2] && rect[1] <= rect[3];
}

// State carried through one rebuild. `recycle` holds old items not yet reused; `remembered_object`
// is only compared, not dereferenced.
struct Rebuild {
  WorksheetWindowTail *tail;
  ObjectItem *recycle;
  const DrawObject *remembered_object;
  int32_t margin_dpi[2];  // horizontal, vertical
};

// The item comes back zeroed whether it is recycled or newly allocated, so no old selection link
// or `next` survives. The caller must expect null.
ObjectItem *take_item(Rebuild *r) {
  if (r->recycle == nullptr) return static_cast<ObjectItem *>(mem_alloc_zero(sizeof(ObjectItem)));
  ObjectItem *item = r->recycle;
  r->recycle = item->next;
  *item = ObjectItem{};
  return item;
}

// Adds at most one item for the object in this pane. The row and column test comes first because
// it needs no item; the pixel test after it is the exact one.
void add_for_pane(Rebuild *r, DrawObject *object, int16_t pane) {
  const SheetPane &record = r->tail->layout.panes[pane + 1];
  if (misses(object, record.rows, record.columns)) return;
  ObjectItem *item = take_item(r);
  if (item == nullptr) return;
  item->object = object;
  item->pane = pane;
  pane_frame(object, pane, item->frame);
  const int32_t margin = object_draw_margin(object);
  // The 4 pixels are added even for a zero margin. At 96 dpi a margin of 30 twips is 2 pixels, so
  // the extent grows by 6 on each side.
  const int32_t grow_h = twips_to_pixels(r->margin_dpi[0], margin) + 4;
  const int32_t grow_v = twips_to_pixels(r->margin_dpi[1], margin) + 4;
  item->extent[0] = item->frame[0] - grow_v;
  item->extent[1] = item->frame[1] - grow_h;
  item->extent[2] = item->frame[2] + grow_v;
  item->extent[3] = item->frame[3] + grow_h;
  // Nothing would show in the pane, so the item goes back to the pool, where the next pane or
  // object can take it.
  if (!intersect(item->extent, record.pixels)) {
    item->next = r->recycle;
    r->recycle = item;
    return;
  }
  // Adding at the head reverses the build order: if the sheet lists A before B, B's items precede
  // A's, and A, coming last, is in front.
  item->next = r->tail->object_items;
  r->tail->object_items = item;
  // The chart is given the full frame, not the clipped extent, so scrolling partly out of the pane
  // does not change its size.
  if (VtChart *chart = chart_hooks.chart_of(object))
    chart_interaction_hooks.place(chart, item->frame[0], item->frame[1], item->frame[2],
                                  item->frame[3]);
  // Only the first item built for the object is taken, which is the cells pane's item when there
  // is one.
  if (object == r->remembered_object && remembered_item == nullptr) remembered_item = item;
}

void free_items(ObjectItem *item) {
  while (item != nullptr) {
    // Read before the free, which also clears `item`.
    ObjectItem *next = item->next;
    mem_free_and_null(&item);
    item = next;
  }
}

// One and a half pen widths plus 1: a pen of 20 twips gives 31. The arrow size is added once,
// whether one end or both have an arrowhead.
int32_t line_margin(const DrawObject *object, int32_t arrow_size, uint16_t flags) {
  int32_t margin = object_pen_width(object) * 3 / 2 + 1;
  if (flags & (ARROW_AT_START | ARROW_AT_END)) margin += arrow_size;
  return margin;
}

}  // namespace

int32_t object_draw_margin(const DrawObject *object) {
  switch (object->type) {
    case OBJECT_LINE:
      return line_margin(object, line_arrow_size(object), line_flags(object));
    case OBJECT_POLYGON:
      return line_margin(object, polygon_arrow_size(object), polygon_shape_flags(object));
    case OBJECT_ARC:
      // Half the pen width, rounded up: 15 twips give 8.
      return (object_pen_width(object) + 1) / 2;
    case OBJECT_GROUP: {
      // The largest margin among the members, nested groups included; an empty group gives 0.
      int32_t margin = 0;
      for (const auto *m = static_cast<const DrawObject *>(object->data); m != nullptr; m = m->next)
        margin = std::max(margin, object_draw_margin(m));
      return margin;
    }
    default:
      return 0;
  }
}

SelectionItem *sheetwin_build_object_items() {
  WindowRecord *window = current_sheet_window;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return nullptr;
  const Port *port = win_port(window);
  // The selection links must go while the old items are still intact, since those items are about
  // to be blanked and reused or freed.
  objsel_clear_links(window);
  // The old list becomes the recycling pool, and the window's list then starts empty.
  Rebuild r{tail, tail->object_items, nullptr, {resolution(port, 0), resolution(port, 1)}};
  tail->object_items = nullptr;
  // Has to be read before any item is recycled, because take_item wipes the `object` field.
  if (remembered_item != nullptr) r.remembered_object = remembered_item->object;
  remembered_item = nullptr;
  const SheetRecord *sheet = sheet_record_of(sheetwin_document(window), tail->shown_sheet);
  const SheetPane &all = tail->layout.panes[PANE_ALL];
  for (DrawObject *object = sheet != nullptr ? sheet->objects : nullptr; object != nullptr;
       object = object->next) {
    // One test against the pane covering everything spares the four separate pane tests for
    // objects out of view.
    if (misses(object, all.rows, all.columns)) continue;
    if (hidden_by_view(object, tail->view.view_flags) || (object->type & OBJECT_DELETED)) continue;
    for (int16_t pane : kPaneOrder) add_for_pane(&r, object, pane);
  }
  // Whatever the rebuild did not reuse is freed, so the list does not keep more items than it
  // needs.
  free_items(r.recycle);
  // Linking comes last, when the new list is complete.
  return objsel_link_items();
}

void doc_rebuild_object_items(WorksheetDocument *document) {
  CurrentViewGuard saved_window;
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    if (sheetwin_document(w) != document) continue;
    // The rebuild works on the current window, so each window has to be made current first.
    sheetwin_make_current(w);
    sheetwin_build_object_items();
  }
}

void objitem_free_list(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  for (const ObjectItem *item = tail->object_items; item != nullptr; item = item->next) {
    // Without this the remembered pointer would outlive its item. An item remembered from another
    // window is left alone.
    if (item == remembered_item) remembered_item = nullptr;
  }
  objsel_clear_links(window);
  free_items(tail->object_items);
  tail->object_items = nullptr;
}

ObjectItem *objitem_remembered() { return remembered_item; }
// Keeps the pointer without checking it against a list; null forgets the item.
void objitem_remember(ObjectItem *item) { remembered_item = item; }
