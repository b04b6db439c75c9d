// The print preview: a modal window that shows one printed page of a
// worksheet or script window at a time, drawn by the source's own page
// painter at the printer's resolution scaled to fit, with a column of
// push buttons for paging, page setup and closing; and its own flags
// (those the devices read are graphics/preview_flags.h).
#ifndef VORLA_PRINT_PRINT_PREVIEW_H
#define VORLA_PRINT_PRINT_PREVIEW_H

#include <cstdint>

#include "graphics/preview_flags.h"  // the flags the devices read
#include "print/print_job.h"

struct PrintConfig;
struct WindowRecord;

// Set from the start of print_preview_run to its end.
extern int16_t print_preview_running;
// Set while the preview's event loop runs: the page setup command then
// redraws the preview after each change.
extern int16_t print_preview_in_loop;

// Shows the source window's pages until the preview is closed: 1 when it
// ran, 0 when it was refused (error 525: too many modal windows) or its
// window could not be built (sources other than worksheets, script
// editors and kind 11).
int print_preview_run(WindowRecord *source, PagePainterFn painter, PrintConfig *config);
// Repaints the preview's page; ends the preview when its window is gone.
void print_preview_redraw();
// The preview window, or null.
WindowRecord *print_preview_window();
// The window whose pages the preview shows while it runs, or null.
WindowRecord *print_preview_source();
// The page shown (0 before the first paint).
int32_t print_preview_page();

#endif
