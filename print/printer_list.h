// The printer list as page setups use it: the current printer's name,
// papers and resolutions, the printer record a print configuration
// carries. No printer list is loaded yet: a setup
// keeps the names it has, and no printer, paper or resolution can be
// chosen by name.
#ifndef VORLA_PRINT_PRINTER_LIST_H
#define VORLA_PRINT_PRINTER_LIST_H

#include <cstdint>

#include "foundation/pstring.h"

struct PageSetup;
struct PrintConfig;

// Fills the setup's printer name, paper name and resolution choice from
// the current printer. 1, or 0 when memory is short.
int printer_fill_setup(PageSetup *setup);
// Makes the printer named `name` current for the setup; 0 when the
// printer list has no such printer.
int printer_select_by_name(PageSetup *setup, const LenString *name);
// Selects the current printer's paper named `name`; 0 when it has none.
int printer_select_paper(PageSetup *setup, const LenString *name);
// Selects the current printer's resolution entry named `name`; 0 when it
// has none.
int printer_select_resolution(PageSetup *setup, const LenString *name);
// Gives the configuration its own copy of the setup's printer record
// (kind, size and bytes), replacing the one it held.
void print_config_sync_printer(PrintConfig *config, const PageSetup *setup);
// What a print job tells the print program about the current printer.
struct PrinterJobFacts {
  LenString name[PSTR_MAX_LEN + 2];
  LenString print_argument[PSTR_MAX_LEN + 2];
  LenString copies_prefix[PSTR_MAX_LEN + 2];
  LenString printer_prefix[PSTR_MAX_LEN + 2];
  uint8_t class_options;  // type code 0, 1, 2 or 4, plus 8 monochrome or 16 colour
  int32_t paper_width_twips, paper_height_twips;
};
// The current printer's facts for a job printing with `config`.
void printer_job_facts(const PrintConfig *config, PrinterJobFacts *out);
// Frees a printer record of `kind` and `size` and clears the pointer.
void printer_record_free(int kind, int size, uint8_t **record);

#endif
