/*
 * Gives the object hooks harmless defaults that still meet each entry's ownership duty, so code
 * can call through object_copy_hooks before anything is installed.
 */
#include "sheet/object_copy_hooks.h"

#include "foundation/memory.h"
#include "sheet/picture_record.h"

namespace {

int copy_nothing(const int16_t *, const int16_t *, WorksheetDocument *, const int16_t *,
                 const SelectionItem *, const int16_t *, const int16_t *, WorksheetDocument *,
                 const int16_t *, SelectionItem *) {
  // Reports success, as 0 would mark the whole copy as failed.
  return 1;
}

int place_nothing(const int16_t *, const int16_t *, const uint8_t *, PictRecord *picture) {
  // Contents go before the block that points to them; the caller's own pointer is not cleared.
  pict_free(picture);
  mem_free_and_null(&picture);
  return 0;
}

}  // namespace

const ObjectCopyHooks object_copy_none = {.copy_selected = copy_nothing,
                                          .place_picture = place_nothing};

ObjectCopyHooks object_copy_hooks = object_copy_none;
