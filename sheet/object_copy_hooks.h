// What copying cells to and from the clipboard asks of the drawing
// objects: copying the selected objects along with the cells. The objects
// install it at start-up (objects/object_copy.h); until then no object
// goes along and the copy of the cells stands.
#ifndef VORLA_SHEET_OBJECT_COPY_HOOKS_H
#define VORLA_SHEET_OBJECT_COPY_HOOKS_H

#include <cstdint>

#include "sheet/selection.h"

struct WorksheetDocument;

struct ObjectCopyHooks {
  // Copies the drawing objects of `source` into `dest_document`, each at
  // its offset from the anchor cell, appending an item per copy to
  // `dest`: 1 or 0 (objects_copy_selected).
  int (*copy_selected)(const int16_t anchor_rows[2], const int16_t anchor_columns[2],
                       WorksheetDocument *source_document, const int16_t source_sheets[2],
                       const SelectionItem *source, const int16_t dest_rows[2],
                       const int16_t dest_columns[2], WorksheetDocument *dest_document,
                       const int16_t dest_sheets[2], SelectionItem *dest);
};

extern ObjectCopyHooks object_copy_hooks;
// Copies no object and succeeds.
extern const ObjectCopyHooks object_copy_none;

#endif
