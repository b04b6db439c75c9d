#include "objects/object_list.h"

#include "charts/chart_record.h"
#include "foundation/memory.h"
#include "graphics/pict_record.h"
#include "objects/control.h"
#include "objects/draw_object.h"
#include "script/script_use.h"
#include "sheet/document.h"

void object_free_parts(DrawObject *object) {
  script_release(&object->script);
  mem_free_and_null(&object->points);
  pict_free(&object->picture);
  switch (object->type & ~OBJECT_DELETED) {
    case OBJECT_GROUP: {
      auto *members = static_cast<DrawObject *>(object->data);
      objects_free_list(&members);
      break;
    }
    case OBJECT_CONTROL_HOST: {
      auto *control = static_cast<ControlRecord *>(object->data);
      control_free(&control);
      break;
    }
    case OBJECT_CHART:
    case OBJECT_DISCARD: {
      auto *chart = static_cast<ChartRecord *>(object->data);
      chart_record_free(&chart);
      break;
    }
    default:
      break;
  }
  object->data = nullptr;
}

void objects_free_list(DrawObject **list) {
  while (*list != nullptr) {
    DrawObject *next = (*list)->next;
    object_free_parts(*list);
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
