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
  for (int p = 0; p < document->sheet_count; p++) objects_free_list(&document->sheets[p].objects);
  // With sheets the document's list only mirrors the current sheet's, which
  // its record owns (and may already have freed).
  if (document->sheet_count > 0) document->objects = nullptr;
  objects_free_list(&document->objects);
}
