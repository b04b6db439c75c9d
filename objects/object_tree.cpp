/*
 * Reaches from a drawing object to what hangs off it: a group's members, a control host's control,
 * and the list it is kept in. Groups hold their first member in `data`, chained by `next`, and are
 * walked by recursion, while a control host uses the same field for its ControlRecord, so the type
 * is tested before the cast.
 */
#include "objects/object_tree.h"

#include "objects/control.h"
#include "objects/object_list.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/row_table.h"
#include "sheet/selection.h"

void object_set_flags(DrawObject *object, uint16_t bits, int set) {
  if (set)
    object->flags |= bits;
  else
    object->flags &= static_cast<uint16_t>(~bits);
  if (object->type == OBJECT_GROUP) {
    for (auto *m = static_cast<DrawObject *>(object->data); m != nullptr; m = m->next)
      object_set_flags(m, bits, set);
  } else if (object->type == OBJECT_CONTROL_HOST && (bits & OBJECT_HIDDEN) && object->data) {
    auto *control = static_cast<ControlRecord *>(object->data);
    if (set)
      control->flags |= CONTROL_HIDDEN;
    else
      control->flags &= static_cast<decltype(control->flags)>(~CONTROL_HIDDEN);
  }
}

namespace {

// An empty group counts 1. A group reached with no limit left also counts 1 without being entered,
// so the result stops at the starting limit plus 1: with limit 2, five nested groups give 3.
int depth_below(const DrawObject *object, int limit) {
  if (object->type != OBJECT_GROUP) return 0;
  if (limit <= 0) return 1;
  int deepest = 0;
  for (auto *m = static_cast<const DrawObject *>(object->data); m != nullptr; m = m->next) {
    const int d = depth_below(m, limit - 1);
    if (d > deepest) deepest = d;
  }
  return 1 + deepest;
}

}  // namespace

int object_group_depth(const DrawObject *object) {
  return depth_below(object, OBJECT_GROUP_DEPTH_MAX);
}

DrawObject *selected_object(const SelectionItem *item, bool with_control_text) {
  const bool kind_ok =
      item->kind == SEL_ITEM_OBJECT || (with_control_text && item->kind == SEL_ITEM_CONTROL_TEXT);
  return kind_ok ? static_cast<DrawObject *>(item->object) : nullptr;
}

// A control host's script is read from its control, not from the host's own field; a host without
// a control yields null.
ScriptObject *draw_object_script(const DrawObject *object) {
  if (object->type != OBJECT_CONTROL_HOST) return object->script;
  const auto *control = static_cast<const ControlRecord *>(object->data);
  return control != nullptr ? control->script : nullptr;
}

// Returns the address of the list head, so a caller can replace the first object. Without a sheet
// record, the document's own field serves as the list.
DrawObject **doc_object_list(WorksheetDocument *document) {
  SheetRecord *record = sheet_record_of(document, document->current_sheet);
  return record != nullptr ? &record->objects : &document->objects;
}

void doc_objects_changed(WorksheetDocument *document) {
  document->objects = *doc_object_list(document);
}
