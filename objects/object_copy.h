// Copying the drawing objects of a selection between documents, and
// making an object from a template (a pasted picture).
#ifndef VORLA_OBJECTS_OBJECT_COPY_H
#define VORLA_OBJECTS_OBJECT_COPY_H

#include <cstdint>

#include "sheet/selection.h"

struct WorksheetDocument;

// Copies the drawing objects of `source` (in `source_document` on
// `source_sheets`) into `dest_document` on `dest_sheets`, each at its
// offset from the anchor cell relative to the first cell of the
// destination rows and columns, and appends an object item per copy to
// `dest`. 1 or 0.
int objects_copy_selection(const int16_t anchor_rows[2], const int16_t anchor_columns[2],
                           WorksheetDocument *source_document, const int16_t source_sheets[2],
                           const SelectionItem *source, const int16_t dest_rows[2],
                           const int16_t dest_columns[2], WorksheetDocument *dest_document,
                           const int16_t dest_sheets[2], SelectionItem *dest);
// Creates an object of `type` over rows x columns (fraction bytes: first
// row, last row, first column, last column) in the current sheet from
// `template_data` (for a picture object the PictRecord, taken over). 1 or
// 0.
int create_object_from_template(const int16_t rows[2], const int16_t columns[2],
                                const uint8_t fractions[4], int type, void *template_data,
                                int flag);

#endif
