#include "objects/object_list.h"

#include "foundation/memory.h"
#include "objects/draw_object.h"
#include "sheet/document.h"

void objects_free_list(DrawObject **list) {
  while (*list != nullptr) {
    DrawObject *next = (*list)->next;
    mem_free_and_null(list);
    *list = next;
  }
}

void objects_free_document(WorksheetDocument *document) {
  for (int p = 0; p < document->sheet_count; p++) {
    SheetRecord &record = document->sheets[p];
    // The current sheet's list may be held by the document's field too.
    if (record.objects == document->objects) document->objects = nullptr;
    objects_free_list(&record.objects);
  }
  objects_free_list(&document->objects);
}
