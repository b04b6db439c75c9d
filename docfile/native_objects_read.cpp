// Reading the drawing objects of a sheet (records 14 and 15). A group is
// stored as its record followed by its members and a record 15, so the
// reader keeps a stack of the lists it appends to: the sheet's list at the
// bottom, the innermost open group's member list on top.
#include <algorithm>

#include "docfile/native_reader_impl.h"
#include "docfile/object_bindings.h"
#include "docfile/object_file_hooks.h"
#include "docfile/serializer.h"
#include "formula/dependencies.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "sheet/control_record.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/object_list_free.h"

namespace {

// The stack starts with room for this many levels and grows by as many.
constexpr int STACK_STEP = 4;

// One list being appended to, with its last object.
struct ObjectLevel {
  DrawObject **head;
  DrawObject *tail;
};

struct GroupStack {
  ObjectLevel *levels;  // owned
  int depth;
  int capacity;
  DrawObject **base;   // the sheet list at the bottom
  bool chart_dropped;  // a chart was dropped and said so during this read
};

GroupStack stack;

DrawObject *last_of(DrawObject *list) {
  while (list != nullptr && list->next != nullptr) list = list->next;
  return list;
}

// Room for one more level. 0 when memory is short.
int reserve_level() {
  if (stack.depth < stack.capacity) return 1;
  const int grown = stack.capacity + STACK_STEP;
  if (!mem_resize(&stack.levels, stack.capacity * sizeof(ObjectLevel),
                  grown * sizeof(ObjectLevel))) {
    return 0;
  }
  stack.capacity = grown;
  return 1;
}

// A stack whose only level is the sheet's list (which may hold objects
// already: they stay, later ones follow them).
int restart_stack(SheetRecord *sheet) {
  stack.depth = 0;
  stack.base = nullptr;
  if (!reserve_level()) return 0;
  stack.levels[0] = {&sheet->objects, last_of(sheet->objects)};
  stack.depth = 1;
  stack.base = &sheet->objects;
  return 1;
}

void append_object(DrawObject *object) {
  ObjectLevel &top = stack.levels[stack.depth - 1];
  object->next = nullptr;
  if (top.tail == nullptr) {
    *top.head = object;
  } else {
    top.tail->next = object;
  }
  top.tail = object;
}

void free_object(DrawObject *object) {
  object->next = nullptr;
  objects_free_list(&object);
}

// Registers a text box that holds formulas as a user of each of them.
void register_formula_uses(WorksheetDocument *document, ControlRecord *control) {
  if (control->type != CONTROL_TEXT_BOX || !(control->flags & CONTROL_HAS_FORMULAS)) return;
  const TextEditState &text = control->text;
  for (int i = 0; text.refs != nullptr && i < text.ref_count; i++) {
    deps_register_name_use(document, static_cast<uint16_t>(text.refs[i].formula), control, 1);
  }
}

// The control a host object carries; its hidden flag and the object's
// agree afterwards. 0 when the control cannot be read.
int read_hosted_control(WorksheetDocument *document, DrawObject *object, int version) {
  ControlRecord *control = object_file_hooks.read_control(docio_read_bytes, version);
  if (control == nullptr) return 0;
  if (object->flags & OBJECT_HIDDEN) {
    control->flags |= CONTROL_HIDDEN;
  } else if (control->flags & CONTROL_HIDDEN) {
    object->flags |= OBJECT_HIDDEN;
  }
  register_formula_uses(document, control);
  object->data = control;
  return 1;
}

void widen_to(DrawObject *chart, const DrawObject *view) {
  chart->first_row = std::min(chart->first_row, view->first_row);
  chart->first_column = std::min(chart->first_column, view->first_column);
  chart->last_row = std::max(chart->last_row, view->last_row);
  chart->last_column = std::max(chart->last_column, view->last_column);
  chart->fractions[0] = std::min(chart->fractions[0], view->fractions[0]);
  chart->fractions[1] = std::min(chart->fractions[1], view->fractions[1]);
  chart->fractions[2] = std::max(chart->fractions[2], view->fractions[2]);
  chart->fractions[3] = std::max(chart->fractions[3], view->fractions[3]);
}

// A further view of a chart: every chart object of the sheet with its id
// takes in the view's rectangle.
void widen_charts(DrawObject *list, const DrawObject *view) {
  for (DrawObject *object = list; object != nullptr; object = object->next) {
    if (object->type == OBJECT_CHART && object->id == view->id) widen_to(object, view);
    if (object->type == OBJECT_GROUP) widen_charts(static_cast<DrawObject *>(object->data), view);
  }
}

// Reads one object into a new block. Null on failure (nothing kept).
DrawObject *read_object(int version) {
  auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  if (object == nullptr) return nullptr;
  if (!rec_read_struct(object, object_any_binding(), 1, static_cast<uint16_t>(version))) {
    free_object(object);
    return nullptr;
  }
  return object;
}

}  // namespace

void native_objects_read_reset() {
  mem_free_and_null(&stack.levels);
  stack = GroupStack{};
}

int read_object_record(WorksheetDocument *document, SheetRecord *sheet, int version) {
  // 1. A sheet's first object, or another sheet's, starts the stack over.
  if ((sheet->objects == nullptr || stack.base != &sheet->objects) && !restart_stack(sheet)) {
    return 0;
  }
  // 2, 3. The object, with the kind's own fields.
  DrawObject *object = read_object(version);
  if (object == nullptr) return 0;
  if (object->type == OBJECT_DISCARD) {
    // 7. A further view of a chart read before.
    widen_charts(sheet->objects, object);
    free_object(object);
    return 1;
  }
  if (object->type == OBJECT_DROPPED) {
    // A chart whose record no version writes: said once a document.
    free_object(object);
    if (!stack.chart_dropped) report_error(ERR_FILE_DAMAGED);
    stack.chart_dropped = true;
    return 1;
  }
  // 4. Groups need a level for their members, and nest no deeper than
  // groups can be made; a host reads its control.
  if (object->type == OBJECT_GROUP && stack.depth > OBJECT_GROUP_DEPTH_MAX) {
    free_object(object);
    report_error(ERR_FILE_DAMAGED);
    return 0;
  }
  if (object->type == OBJECT_GROUP && !reserve_level()) {
    free_object(object);
    return 1;
  }
  if (object->type == OBJECT_CONTROL_HOST && !read_hosted_control(document, object, version)) {
    free_object(object);
    return 0;
  }
  // 5. Appended to the innermost list; a group's members follow it. The
  // document gives out ids above every one read.
  append_object(object);
  document->object_counter = std::max(document->object_counter, object->id);
  if (object->type == OBJECT_GROUP) {
    stack.levels[stack.depth++] = {reinterpret_cast<DrawObject **>(&object->data), nullptr};
  }
  // 8. The interrupt keys.
  if (foundation_hooks.poll_interrupt()) {
    report_error(ERR_INTERRUPTED);
    return 0;
  }
  return 1;
}

int nrec_read_group_end() {
  // A record 15 without an open group is ignored: the sheet's own list
  // stays at the bottom.
  if (stack.depth > 1) stack.depth--;
  return 1;
}
