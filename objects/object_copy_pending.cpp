// Least form of copying drawing objects until the object layer builds it:
// cells travel through the clipboard, objects stay where they are.
#include "foundation/memory.h"
#include "graphics/pict_record.h"
#include "objects/object_copy.h"

int objects_copy_selection(const int16_t *, const int16_t *, WorksheetDocument *, const int16_t *,
                           const SelectionItem *, const int16_t *, const int16_t *,
                           WorksheetDocument *, const int16_t *, SelectionItem *) {
  return 1;
}

// No object is made: the template it would have taken over is freed.
int create_object_from_template(const int16_t *, const int16_t *, const uint8_t *, int,
                                void *template_data, int) {
  auto *picture = static_cast<PictRecord *>(template_data);
  if (picture != nullptr) pict_free(picture);
  mem_free_and_null(&picture);
  return 0;
}
