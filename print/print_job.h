// Print jobs and the print preview, as the printing of a worksheet runs
// them: each is handed a page window and the page painter.
#ifndef VORLA_PRINT_PRINT_JOB_H
#define VORLA_PRINT_PRINT_JOB_H

#include <cstdint>

struct PageSetup;
struct PrintConfig;
struct WindowRecord;

// Positions the page window on page *page and draws it; 1 when the page
// exists.
using PagePainterFn = int (*)(WindowRecord *window, int32_t *page);

// The every-sheet mode of print jobs: 1 prints every sheet of a document.
void print_set_job_mode(int mode);
int print_get_job_mode();
// Prints the page window's pages of the job's page range (print_job_options)
// until the painter has no more; `at_once` 0 asks through the print dialog
// first. 1 when a page was printed.
int print_job_begin(WindowRecord *window, PagePainterFn painter, int at_once, PrintConfig *config,
                    int reserved, PageSetup *setup);

#endif
