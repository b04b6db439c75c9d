// The attribute statement in worksheet windows: the walk over the
// selection and the selected objects (script/cell_attribute_command.cpp
// reads the change).
#include "sheet/cell_attribute.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "graphics/port.h"
#include "sheet/cell_storage.h"
#include "sheet/current_window.h"
#include "sheet/format_table.h"
#include "sheet/object_window_hooks.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"

CellAttributeChange cell_attribute_change;

namespace {

// Repaint options of the walk: cell formats, text formats, and what a
// border adds and a removed border reaches into.
enum : uint16_t {
  REPAINT_CELL_FORMAT = 20,
  REPAINT_TEXT_FORMAT = 118,
  REPAINT_BORDERS = 1,
  REPAINT_REMOVED_BORDER = 0x200,
};
// The listener change kind of a format change.
constexpr int NOTIFY_FORMAT = 4;

uint16_t repaint_options(uint8_t sub) {
  uint16_t options =
      sub == ATTR_SUB_FONT || sub == ATTR_SUB_ALIGNMENT || sub == ATTR_SUB_NUMBER_FORMAT
          ? REPAINT_TEXT_FORMAT
          : REPAINT_CELL_FORMAT;
  if (sub == ATTR_SUB_BORDERS) options |= REPAINT_BORDERS;
  if (cell_attribute_change.borders_removed != 0) options |= REPAINT_REMOVED_BORDER;
  return options;
}

// Walks the selection with the step, every translation slot cleared
// first so that cells sharing a format share its successor. Locking
// skips the protection check: cells of a protected document may be
// locked and unlocked.
int walk_selection(WorksheetDocument *document, uint8_t sub) {
  for (int i = 0; i < document->format_count; i++) document->formats[i].translation = 0xffff;
  int flags = SEL_WALK_MAKE_CELLS;
  if (sub != ATTR_SUB_LOCK) flags |= SEL_WALK_CHECK_PROTECTION;
  if (!sel_for_each_range_saved(cell_attribute_step, nullptr, flags, repaint_options(sub),
                                NOTIFY_FORMAT))
    return 0;
  if (cell_attribute_change.refused) {
    report_error(ERR_LOCK_REFUSED);
    return 0;
  }
  return 1;
}

// Whether the statement goes on to the selected objects and text: not
// for what only cells have.
bool objects_take(uint8_t sub) {
  return sub != ATTR_SUB_BORDER_COLOR && sub != ATTR_SUB_LOCK && sub != ATTR_SUB_BORDERS &&
         sub != ATTR_SUB_EVENTS;
}

// The statement on the window's selected objects, the window the drawing
// port meanwhile.
int apply_to_objects(WindowRecord *window, const uint8_t *block) {
  Port *saved = current_port;
  device_set_port(window);
  const int result = object_window_hooks.apply_attributes(block);
  current_port = saved;
  return result;
}

}  // namespace

int cell_attribute_apply(const SheetView *view, uint8_t sub, bool cells, const uint8_t *block) {
  WorksheetDocument *document = view->document;
  int status = cells ? walk_selection(document, sub) : 1;
  if (status != 0 && objects_take(sub)) status = apply_to_objects(view->window, block);
  doc_mark_changed(document, -1, true);
  return status;
}
