// Selecting one object alone or the object under a point, apart from the
// selection's bookkeeping: these end the cell selection and hit-test,
// which those that only add to the selection or draw its handles do not
// need.
#include "objects/object_hit.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "sheet/current_window.h"
#include "sheetwin/selection.h"

SelectionItem *objsel_select_only(DrawObject *object) {
  objsel_draw_handles(0, 1);
  sheetwin_clear_selection(current_sheet_window);
  return objsel_select_object(object);
}

ObjectItem *objsel_select_at_point(int v, int h) {
  objsel_draw_handles(0, 0);
  ObjectItem *item = objects_hit_test(v, h, nullptr);
  if (item != nullptr) objsel_select_object(item->object);
  objsel_draw_handles(1, 0);
  return item;
}
