// Laying a worksheet's pages out for printing.
#ifndef VORLA_PRINT_PAGE_LAYOUT_H
#define VORLA_PRINT_PAGE_LAYOUT_H

#include <cstdint>

struct PrintConfig;
struct WorksheetDocument;

// The mode that only measures the pages, for the page-break computation.
constexpr int PAGE_LAYOUT_MEASURE = 999;

// Lays the current sheet's pages out; the measuring mode fills the
// document's page body (pixels of the printer) and page grid (twips)
// fields. 1, or 0 without a document.
int print_page_layout_prepare(WorksheetDocument *document, int mode);

// The printer's resolution across rows (vertical) or columns; a
// configuration without one prints at 300 dpi.
int32_t print_resolution(const PrintConfig *config, int is_row);

#endif
