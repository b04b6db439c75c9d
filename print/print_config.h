// The printer side of a print configuration (sheet/print_config.h):
// filling its printer record from the printer list and exchanging it with
// page setups.
#ifndef VORLA_PRINT_PRINT_CONFIG_H
#define VORLA_PRINT_PRINT_CONFIG_H

#include <cstdint>

#include "sheet/print_config.h"

struct PageSetup;

// Gives the configuration a printer record made from the first printer
// (with default margins, flags and its resolution) unless it holds one;
// unless `quiet`, then runs the printer set-up script (message 3007),
// which must answer a number other than 0. 1 when ready; 0 when there is
// no printer or memory is short.
int print_config_ensure_printer(PrintConfig *config, int quiet);
// print_config_ensure_printer, not quiet: before printing.
int print_config_prepare(PrintConfig *config);
// Fills the setup's printer fields from the first printer: default
// margins, its name, resolution, paper, orientation and a new printer
// record (page_setup_clear_printer without printers). 0 when memory is
// short.
int page_setup_init_printer(PageSetup *setup);
// The setup's printer (the first printer when it is not listed), paper,
// orientation, resolution and flags into the configuration's record; the
// setup keeps its own copy of the record.
void print_config_take_page_setup(PrintConfig *config, PageSetup *setup);
// The configuration's printer, paper, orientation and resolution into the
// setup (both given), with its own copy of the record
// (page_setup_take_record), the printer of the record made current. 0 when
// memory is short.
int page_setup_take_printer(const PrintConfig *config, PageSetup *setup);
#endif
