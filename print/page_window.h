// The temporary page window through which a document is printed,
// paginated or rendered as a picture: a worksheet window that is never
// shown, laid out a page at a time.
#ifndef VORLA_PRINT_PAGE_WINDOW_H
#define VORLA_PRINT_PAGE_WINDOW_H

#include <cstdint>

#include "graphics/device.h"
#include "sheet/border_style.h"

struct WindowRecord;
struct WorksheetDocument;

// A page window on `document` with the document's view and current sheet,
// its port opened at `zoom` percent of the screen's resolution. Null
// (error 21) when memory is short.
WindowRecord *page_window_new(WorksheetDocument *document, int zoom);
// Closes the window's port and frees the window with all it owns.
void page_window_free(WindowRecord *window);
// Sets the port's resolution and the zoomed resolutions, resolution x
// zoom / 100 rounded, for the window and for the screen.
void page_window_set_resolution(WindowRecord *window, int32_t resolution_x, int32_t resolution_y,
                                int zoom);
// Makes sheet id `sheet` the document's current sheet (settings saved and
// loaded) and the one the window shows; `window` is a page or worksheet
// window on a document. 0 for a sheet that does not live.
int page_window_show_sheet(WindowRecord *window, int sheet);
// The print range of the document's current sheet: its print area with
// open ends replaced by the last used row and column (objects included),
// clipped to the active area. 0, with an empty range (first after last),
// when the sheet holds no rows and no objects or nothing is left.
int page_window_print_range(WorksheetDocument *document, int16_t range[4]);

// The document's display options as a frame style, and the insets its
// border takes inside a rectangle (none without a device).
BorderStyle page_display_style(const WorksheetDocument *document);
Rect page_border_insets(const WorksheetDocument *document);

#endif
