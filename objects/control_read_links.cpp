// The controls of a document just read from a file listen again: what a
// file holds is where each control is linked, not the listeners, which
// belong to the session. Each link is made again as the attribute
// command makes it, so a control read from a file behaves as one placed
// in the session.
#include "objects/control.h"
#include "objects/control_cell_link.h"
#include "objects/control_list_range.h"
#include "objects/control_sheet_link.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/reference.h"

namespace {

// The items come from cells of the sheet the control is on.
void relink_items(WorksheetDocument *document, ControlRecord *control, int16_t sheet) {
  const int16_t *bounds = ctl_list_range_bounds(control);
  if ((control->link_flags & CONTROL_LINK_ITEMS_RANGE) == 0 || bounds == nullptr) return;
  const RangeRef range{bounds[0], bounds[1], bounds[2], bounds[3], document, sheet, sheet};
  ctl_set_list_range(control, &range);
}

// A control without a sheet of its own links into the sheet it is on.
void relink_cell(ControlRecord *control, int16_t sheet) {
  const int mode = control->link_flags & CONTROL_LINK_CELL;
  if (mode == 0 || control->linked_row < 0) return;
  const LinkedCell cell{control->linked_sheet >= 0 ? control->linked_sheet : sheet,
                        control->linked_row, control->linked_column};
  int16_t changed = 0;
  ctl_link_cell(cell, control, &changed, mode, sheetctl_run_in_windows);
}

void relink_objects(WorksheetDocument *document, DrawObject *list, int16_t sheet) {
  for (DrawObject *object = list; object != nullptr; object = object->next) {
    if (object->type == OBJECT_GROUP) {
      relink_objects(document, static_cast<DrawObject *>(object->data), sheet);
      continue;
    }
    if (object->type != OBJECT_CONTROL_HOST || object->data == nullptr) continue;
    auto *control = static_cast<ControlRecord *>(object->data);
    relink_items(document, control, sheet);
    relink_cell(control, sheet);
  }
}

}  // namespace

void ctl_relink_document(WorksheetDocument *document) {
  WorksheetDocument *saved = current_document;
  current_document = document;  // links are made in the current document
  for (int p = 0; p < document->sheet_count; p++) {
    const SheetRecord &sheet = document->sheets[p];
    relink_objects(document, sheet.objects, sheet.sheet_id);
  }
  current_document = saved;
}
