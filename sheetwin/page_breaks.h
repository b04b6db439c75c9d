// Page breaks of a worksheet: where printed pages end, computed from the
// page setup and marked in the axes of continuous windows.
#ifndef VORLA_SHEETWIN_PAGE_BREAKS_H
#define VORLA_SHEETWIN_PAGE_BREAKS_H

struct WorksheetDocument;

// Whether a page ends after row (column) `index`.
bool is_page_break(const WorksheetDocument *document, int index, int is_row, int continuous);
void sheet_compute_page_breaks(WorksheetDocument *document);

#endif
