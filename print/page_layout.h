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

// Puts the configuration in force (giving it a printer record first when
// it has none, asking the user unless `quiet`): both its resolutions
// become the record's, the window's port (when given) takes that
// resolution and a view of the printable area. `printable` (when given)
// gets {top, left, bottom, right} of the printable area, the paper's
// height and width, in printer pixels. 1, or 0 when no record can be had.
int printer_apply_settings(WindowRecord *window, int32_t printable[6], PrintConfig *config,
                           int quiet);

#endif
