// Copying the drawing objects of a selection between documents, and
// making an object from its kind's template.
#ifndef VORLA_OBJECTS_OBJECT_COPY_H
#define VORLA_OBJECTS_OBJECT_COPY_H

#include <cstdint>

#include "sheet/object_copy_hooks.h"
#include "sheet/selection.h"

struct DrawObject;
struct PictRecord;
struct WorksheetDocument;

// Copies the drawing objects of `source` (in `source_document` on
// `source_sheets`) into `dest_document` on `dest_sheets`, each at its
// offset from the anchor cell relative to the first cell of the
// destination rows and columns, and appends an object item per copy to
// `dest`. 1 or 0.
int objects_copy_selected(const int16_t anchor_rows[2], const int16_t anchor_columns[2],
                          WorksheetDocument *source_document, const int16_t source_sheets[2],
                          const SelectionItem *source, const int16_t dest_rows[2],
                          const int16_t dest_columns[2], WorksheetDocument *dest_document,
                          const int16_t dest_sheets[2], SelectionItem *dest);

// Makes an object of `type` from its template on the current sheet of the
// current worksheet window's document, at the front of the sheet's list,
// anchored to rows x columns (fraction bytes top, bottom, left, right).
// What `source`'s kind data owns (points, picture) is taken over and
// cleared there, also when nothing is made. Unless `quiet`, the object
// becomes the window's selection and is shown. The object, or null with
// the error posted.
DrawObject *create_object_from_template(const int16_t rows[2], const int16_t columns[2],
                                        const uint8_t fractions[4], int type, DrawObject *source,
                                        int quiet);

// Gives the clipboard's cell copies the copying of objects
// (sheet/object_copy_hooks.h).
void objects_install_copy_hooks();

// A picture object made from a heap picture record, which it takes over
// (the block is freed, also when nothing is made); 1 or 0.
int create_picture_object(const int16_t rows[2], const int16_t columns[2],
                          const uint8_t fractions[4], PictRecord *picture);

#endif
