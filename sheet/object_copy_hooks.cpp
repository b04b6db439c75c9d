#include "sheet/object_copy_hooks.h"

namespace {

int copy_nothing(const int16_t *, const int16_t *, WorksheetDocument *, const int16_t *,
                 const SelectionItem *, const int16_t *, const int16_t *, WorksheetDocument *,
                 const int16_t *, SelectionItem *) {
  return 1;
}

}  // namespace

const ObjectCopyHooks object_copy_none = {.copy_selected = copy_nothing};

ObjectCopyHooks object_copy_hooks = object_copy_none;
