// The printer's page: its resolution and the printable area of the
// paper, which the page windows of printing take over.
#ifndef VORLA_PRINT_PAGE_LAYOUT_H
#define VORLA_PRINT_PAGE_LAYOUT_H

#include <cstdint>

struct PrintConfig;
struct WindowRecord;

// The printer's resolution across rows (vertical) or columns; a
// configuration without one, or with one outside 1 to 10,000, prints at
// 300 dpi.
int32_t print_resolution(const PrintConfig *config, int is_row);

// Applies the printer's resolution and paper to the page window: its port
// takes the printer's resolution (zoomed by the port's zoom) and a view
// of the printable area. `printable` gets {top, left, bottom, right} of
// the printable area on the paper, the paper's height and width, all in
// printer pixels. A worksheet's page setup gives the margins, other
// windows' configurations theirs. 1, or 0 for no window, or one with
// neither a document nor a configuration.
int printer_apply_settings(WindowRecord *window, int32_t printable[6], const PrintConfig *config,
                           int flag);

#endif
