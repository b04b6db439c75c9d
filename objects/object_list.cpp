#include "objects/object_list.h"

#include "foundation/memory.h"
#include "graphics/pict_record.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/frames/objtrack.h"
#include "script/script_use.h"
#include "sheet/chart_hooks.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

bool holds(const SelectionItem *item, const DrawObject *object) {
  return item->object == object &&
         (item->kind == SEL_ITEM_OBJECT || item->kind == SEL_ITEM_OBJECT_PART ||
          item->kind == SEL_ITEM_CONTROL_TEXT);
}

// Takes the items holding the object out of a selection list; the head
// stays in place (the next item moves into it, or it becomes empty).
void drop_items(SelectionItem *head, SelectionItem **current, const DrawObject *object) {
  for (SelectionItem **at = &head->next; *at != nullptr;) {
    SelectionItem *item = *at;
    if (!holds(item, object)) {
      at = &item->next;
      continue;
    }
    *at = item->next;
    if (current != nullptr && *current == item) *current = head;
    mem_free_and_null(&item);
  }
  if (!holds(head, object)) return;
  SelectionItem *next = head->next;
  if (next == nullptr) {
    *head = SelectionItem{};
    return;
  }
  *head = *next;
  if (current != nullptr && *current == next) *current = head;
  mem_free_and_null(&next);
}

// No worksheet window keeps the object as the one under the pointer or in
// its selection: a window other than the current one would otherwise
// fire its events on freed memory.
void forget_in_windows(const DrawObject *object) {
  // A vertex drag on it ends without touching it.
  if (objtrack()->vertex.polygon == object) objtrack()->vertex.polygon = nullptr;
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    WorksheetWindowTail *tail = sheetwin_tail(w);
    if (tail == nullptr) continue;
    if (tail->events.tracked_object == object) tail->events.tracked_object = nullptr;
    drop_items(&tail->sel.head, &tail->sel.current, object);
    drop_items(&tail->sel.saved_head, nullptr, object);
  }
}

// The hosted control leaves the control list of every window holding it
// (its focus, pressed and Tab fields too) before it goes.
void destroy_hosted_control(DrawObject *object) {
  auto *control = static_cast<ControlRecord *>(object->data);
  if (control == nullptr) return;
  object->type = OBJECT_DISCARD;
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w))
    ctl_detach(&w->controls, control);
  ctl_destroy(nullptr, &control);
}

}  // namespace

void object_free_parts(DrawObject *object) {
  forget_in_windows(object);
  script_release(&object->script);
  mem_free_and_null(&object->points);
  pict_free(&object->picture);
  switch (object->type & ~OBJECT_DELETED) {
    case OBJECT_GROUP: {
      auto *members = static_cast<DrawObject *>(object->data);
      objects_free_list(&members);
      break;
    }
    case OBJECT_CONTROL_HOST:
      destroy_hosted_control(object);
      break;
    case OBJECT_CHART:
    case OBJECT_DISCARD: {
      auto *chart = static_cast<VtChart *>(object->data);
      chart_hooks.release(&chart);
      break;
    }
    default:
      break;
  }
  object->data = nullptr;
}

void object_free(DrawObject **object) {
  if (*object == nullptr) return;
  object_free_parts(*object);
  mem_free_and_null(object);
}

void objects_install_free_hooks() { object_free_hooks.free_parts = object_free_parts; }
