// Duplicating drawing objects, also into another document: the copy owns
// copies of everything its kind holds, takes the target's next id and is
// never locked. The clipboard copies a selection's objects with it.
#include "objects/object_duplicate.h"

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_copy.h"
#include "objects/object_copy.h"
#include "objects/object_list.h"
#include "objects/object_templates.h"
#include "objects/object_tree.h"
#include "script/args.h"
#include "script/script_copy.h"
#include "script/script_object.h"
#include "sheet/cell_storage.h"
#include "sheet/chart_hooks.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/picture_parts.h"
#include "sheetwin/selection.h"

namespace {

// The copy's pointers to blocks it does not own yet, cleared so that a
// failed copy can be freed without touching the source's.
void clear_owned(DrawObject *copy) {
  copy->next = nullptr;
  copy->script = nullptr;
  copy->points = nullptr;
  copy->picture = PictRecord{};
  copy->data = nullptr;
}

// A copied script refers to the target document and its new owner.
void own_script(ScriptObject *script, WorksheetDocument *target, void *owner) {
  if (script == nullptr) return;
  script->owner_document = target;
  script->owner_object = owner;
}

int copy_control(WorksheetDocument *target, const DrawObject *source, DrawObject *copy) {
  ControlRecord *control = ctl_copy(static_cast<const ControlRecord *>(source->data));
  if (control == nullptr) return 0;
  own_script(control->script, target, control);
  copy->data = control;
  return 1;
}

// The copy starts out naming the source's chart, which the glue copies
// with the target document current, so that the copy reads its cells. A
// chart the library could not copy counts as memory run out.
int copy_chart(WorksheetDocument *target, const DrawObject *source, DrawObject *copy) {
  const CurrentCellGuard guard;
  current_document = target;
  copy->data = source->data;
  copy->data = chart_hooks.copy(copy);
  if (copy->data != nullptr) return 1;
  report_error(ERR_OUT_OF_MEMORY);
  return 0;
}

// The members in order, each a copy of its own; 0 with those made freed.
int copy_members(WorksheetDocument *target, const DrawObject *source, DrawObject *copy) {
  auto **tail = reinterpret_cast<DrawObject **>(&copy->data);
  for (auto *m = static_cast<const DrawObject *>(source->data); m != nullptr; m = m->next) {
    if (!object_duplicate(target, m, tail)) return 0;
    tail = &(*tail)->next;
  }
  return 1;
}

int copy_kind_data(WorksheetDocument *target, const DrawObject *source, DrawObject *copy) {
  switch (source->type) {
    case OBJECT_CONTROL_HOST:
      return copy_control(target, source, copy);
    case OBJECT_CHART:
      return copy_chart(target, source, copy);
    case OBJECT_POLYGON:
      return mem_dup_block(source->points, reinterpret_cast<void **>(&copy->points),
                           sizeof(RecPoint) * (source->words[2] > 0 ? source->words[2] : 0));
    case OBJECT_PICTURE:
      return picture_copy(&source->picture, &copy->picture);
    case OBJECT_GROUP:
      return copy_members(target, source, copy);
    default:
      return 1;
  }
}

}  // namespace

int object_duplicate(WorksheetDocument *target, const DrawObject *source, DrawObject **at) {
  DrawObject *copy = nullptr;
  if (!mem_dup_block(source, reinterpret_cast<void **>(&copy), sizeof *copy)) return 0;
  clear_owned(copy);
  copy->flags &= static_cast<uint16_t>(~OBJECT_LOCKED);
  copy->mark = 0;
  copy->id = doc_next_object_id(target);
  int done = copy_kind_data(target, source, copy);
  if (done && source->script != nullptr) done = script_copy_object(source->script, &copy->script);
  if (!done) {
    object_free(&copy);
    return 0;
  }
  own_script(copy->script, target, copy);
  copy->next = *at;
  *at = copy;
  return 1;
}

namespace {

// Shifts the copy's anchor; false when it would leave the sheet.
bool shift_anchor(DrawObject *copy, int rows, int columns) {
  const int first_row = copy->first_row + rows, last_row = copy->last_row + rows;
  const int first_column = copy->first_column + columns, last_column = copy->last_column + columns;
  if (first_row < 0 || last_row > SHEET_LAST_ROW || first_column < 0 ||
      last_column > SHEET_LAST_COLUMN)
    return false;
  copy->first_row = static_cast<int16_t>(first_row);
  copy->last_row = static_cast<int16_t>(last_row);
  copy->first_column = static_cast<int16_t>(first_column);
  copy->last_column = static_cast<int16_t>(last_column);
  return true;
}

// Copies the selected objects, shifted, into a chain of their own; null
// chain and 0 on a failure, with the copies made freed.
int copy_chain(const SelectionItem *source, WorksheetDocument *target, int rows, int columns,
               DrawObject **chain) {
  DrawObject **tail = chain;
  for (const SelectionItem *item = source; item != nullptr; item = item->next) {
    const DrawObject *object = selected_object(item, true);
    if (object == nullptr) continue;
    if (!object_duplicate(target, object, tail)) {
      objects_free_list(chain);
      return 0;
    }
    if (!shift_anchor(*tail, rows, columns)) {
      report_error(ARGERR_TOO_LARGE);
      objects_free_list(chain);
      return 0;
    }
    tail = &(*tail)->next;
  }
  return 1;
}

}  // namespace

int objects_copy_selected(const int16_t anchor_rows[2], const int16_t anchor_columns[2],
                          WorksheetDocument *, const int16_t *, const SelectionItem *source,
                          const int16_t dest_rows[2], const int16_t dest_columns[2],
                          WorksheetDocument *dest_document, const int16_t *, SelectionItem *dest) {
  DrawObject *chain = nullptr;
  if (!copy_chain(source, dest_document, dest_rows[0] - anchor_rows[0],
                  dest_columns[0] - anchor_columns[0], &chain))
    return 0;
  if (chain == nullptr) return 1;
  DrawObject **list = doc_object_list(dest_document);
  DrawObject *last = chain;
  while (last->next != nullptr) last = last->next;
  last->next = *list;
  *list = chain;
  doc_objects_changed(dest_document);
  // The copies stay on the sheet even when the selection cannot take them.
  for (DrawObject *copy = chain; copy != last->next; copy = copy->next) {
    SelectionItem item{};
    item.kind = SEL_ITEM_OBJECT;
    item.object = copy;
    if (!sel_list_add(dest, &item)) return 0;
  }
  return 1;
}

void objects_install_copy_hooks() {
  object_copy_hooks.copy_selected = objects_copy_selected;
  object_copy_hooks.place_picture = create_picture_object;
}
