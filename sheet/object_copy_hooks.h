// What copying cells to and from the clipboard and placing pictures ask of
// the drawing objects: copying the selected objects along with the cells,
// making a picture object. The objects install it at start-up
// (objects/object_copy.h); until then no object goes along and the copy
// of the cells stands, and a picture to place is freed unplaced.
#ifndef VORLA_SHEET_OBJECT_COPY_HOOKS_H
#define VORLA_SHEET_OBJECT_COPY_HOOKS_H

#include <cstdint>

#include "sheet/selection.h"

struct PictRecord;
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
  // Makes a picture object of the heap picture record, which it takes
  // over (the block is freed, also when nothing is made): 1 or 0
  // (create_picture_object).
  int (*place_picture)(const int16_t rows[2], const int16_t columns[2], const uint8_t fractions[4],
                       PictRecord *picture);
};

extern ObjectCopyHooks object_copy_hooks;
// Copies no object and succeeds; places no picture (0).
extern const ObjectCopyHooks object_copy_none;

#endif
