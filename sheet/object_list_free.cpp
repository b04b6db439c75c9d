#include "sheet/object_list_free.h"

#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"

namespace {

void own_nothing(DrawObject *) {}

}  // namespace

const ObjectFreeHooks object_free_none = {.free_parts = own_nothing};

ObjectFreeHooks object_free_hooks = object_free_none;

void objects_free_list(DrawObject **list) {
  while (*list != nullptr) {
    DrawObject *next = (*list)->next;
    object_free_hooks.free_parts(*list);
    mem_free_and_null(list);
    *list = next;
  }
}

void doc_free_objects(WorksheetDocument *document) {
  for (int p = 0; p < document->sheet_count; p++) {
    SheetRecord &record = document->sheets[p];
    // The current sheet's list may be held by the document's field too.
    if (record.objects == document->objects) document->objects = nullptr;
    objects_free_list(&record.objects);
  }
  objects_free_list(&document->objects);
}
