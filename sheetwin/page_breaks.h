// Page breaks of a worksheet: where printed pages end. Manual breaks are
// a sorted list; automatic breaks are computed from the page size, the
// title rows and the sizes, and kept as runs of equal pages.
#ifndef VORLA_SHEETWIN_PAGE_BREAKS_H
#define VORLA_SHEETWIN_PAGE_BREAKS_H

#include <cstdint>

struct BreakRun;
struct ManualBreak;
struct SizeRun;
struct WorksheetDocument;

// Whether a page ends after row (column) `index`: the forced break, in a
// page window a manual break, in a continuous window a computed one.
bool is_page_break(const WorksheetDocument *document, int index, int is_row, int continuous);

// Sorts the row halves and the column halves of the manual breaks, each
// on its own: ascending, the empty halves (-2) last.
void manual_breaks_sort(ManualBreak *breaks, int count);

// Rebuilds one run list in the current worksheet window's sizes: pages of
// `body` less `page_grid` pixels from index max(start, first) to `last`,
// ending early at the manual breaks. 0 when the list could not grow (the
// runs written so far stay, `*count` covers them).
int compute_axis_breaks(WorksheetDocument *document, int16_t *count, BreakRun **runs,
                        const SizeRun *sizes, int size_count, int32_t page_grid, int32_t body,
                        int first, int last, int start, int is_row);

// Both run lists of the document's current sheet, in the current worksheet
// window, which must show the document.
void sheet_compute_page_breaks(WorksheetDocument *document);

#endif
