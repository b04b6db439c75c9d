// Printing a worksheet document, and rendering a range of cells as a
// picture (for the clipboard and saved selections).
#ifndef VORLA_PRINT_RANGE_PICTURE_H
#define VORLA_PRINT_RANGE_PICTURE_H

#include <cstdint>

struct PictRecord;
struct WorksheetDocument;

// Prints `document` with print kind `kind`. 1 done, 0 when preparing the
// print configuration failed.
int16_t print_document(WorksheetDocument *document, int kind);
// Renders rows x columns of the first of `sheets` (fraction bytes of the
// edges: top, left, bottom, right) as a picture of `picture_kind` (9
// image, 11 EPS, 12 EPS with preview) into *picture. 0 rendered, 1 too
// large, 2 failed.
int16_t render_range_picture(const int16_t rows[2], const int16_t columns[2],
                             WorksheetDocument *document, const int16_t sheets[2],
                             const uint8_t fractions[4], PictRecord **picture, int picture_kind);

#endif
