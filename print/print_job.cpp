// Print jobs and the preview in least form until the print dialog and the
// PostScript device exist: a job draws its pages one after the other
// through the current device table, and the preview positions and draws
// the first page.
#include "print/print_job.h"

namespace {

int every_sheet_mode;

}  // namespace

int print_config_prepare(PrintConfig *config) { return config != nullptr ? 1 : 0; }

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
  for (page = 1; painter(window, &page); page++) printed++;
  return printed > 0 ? 1 : 0;
}
