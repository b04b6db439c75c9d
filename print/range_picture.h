// Printing a worksheet document, and rendering a range of cells as a
// picture (for the clipboard and saved selections).
#ifndef VORLA_PRINT_RANGE_PICTURE_H
#define VORLA_PRINT_RANGE_PICTURE_H

#include <cstdint>

struct PictRecord;
struct WorksheetDocument;

// Print kinds of print_document.
enum : int {
  PRINT_KIND_DIALOG = 0,  // through the print dialog
  PRINT_KIND_AT_ONCE = 1,
  PRINT_KIND_PREVIEW = 3,
  PRINT_KIND_PAGES = 13,  // a page range of the current sheet
  PRINT_KIND_EVERY_SHEET = 14,
  PRINT_KIND_EVERY_SHEET_PAGES = 15,
  PRINT_KIND_PAGINATE = 999,  // page geometry for the page-break display
};

// Prints, previews or paginates `document` (a live document, never null) by
// print kind `kind`; any other kind paginates and repaints the document's
// windows. 1 done, 0 when the print configuration could not be prepared or
// no page window could be made.
int16_t print_document(WorksheetDocument *document, int kind);
// Renders rows x columns of the first of `sheets` (-1: the current sheet),
// cut at the fraction bytes of its edges (top, left, bottom, right), as a
// picture of `picture_kind` (0 or 9 image, 3 or 11 EPS, 4 or 12 EPS with
// preview) into the caller's slot `picture` (never null). On 0 (rendered)
// *picture is a new record the caller owns (pict_free, then
// mem_free_and_null); 1 too large (over 32766 pixels or twips either
// way), 2 failed.
int16_t render_range_picture(const int16_t rows[2], const int16_t columns[2],
                             WorksheetDocument *document, const int16_t sheets[2],
                             const uint8_t fractions[4], PictRecord **picture, int picture_kind);

// Points the model's print hooks (sheet/print_hooks.h) at these two and
// at the printer's side of page setups (print/print_config.h), and
// the screen device's PostScript hooks (graphics/postscript_hooks.h) at the
// PostScript device.
void print_install_model_hooks();

#endif
