// Print jobs and the preview in least form until the print dialog and the
// PostScript device exist: a job draws the pages of its page range one
// after the other through the current device table, and the preview
// positions and draws the first page.
#include "print/print_job.h"

#include "print/print_job_options.h"

namespace {

int every_sheet_mode;

}  // namespace

void print_set_job_mode(int mode) { every_sheet_mode = mode != 0 ? 1 : 0; }

int print_get_job_mode() { return every_sheet_mode; }

int print_preview_run(WindowRecord *window, PagePainterFn painter, PrintConfig *) {
  int32_t page = 1;
  return painter(window, &page);
}

int print_job_begin(WindowRecord *window, PagePainterFn painter, int, PrintConfig *, int,
                    PageSetup *) {
  int32_t page = -1;
  if (every_sheet_mode) painter(window, &page);
  int printed = 0;
  const int32_t first = print_job_options.first_page > 0 ? print_job_options.first_page : 1;
  for (page = first; page <= print_job_options.last_page && painter(window, &page); page++)
    printed++;
  return printed > 0 ? 1 : 0;
}
