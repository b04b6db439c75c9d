// Pending: printing a document and range pictures (replaced by their real
// files).
#include "print/range_picture.h"

int16_t print_document(WorksheetDocument *, int) { return 0; }
int16_t render_range_picture(const int16_t *, const int16_t *, WorksheetDocument *, const int16_t *,
                             const uint8_t *, PictRecord **, int) {
  return 2;
}
