// The printer list of the printer description as page setups and print
// jobs use it: the current printer, its papers, resolutions and faces.
#ifndef VORLA_PRINT_PRINTER_LIST_H
#define VORLA_PRINT_PRINTER_LIST_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/print_config.h"

struct PageSetup;
struct PrintConfig;
struct PrinterEntry;

// What the print side keeps between calls: the current printer, the
// colour choice of the page setup last taken, and the page geometry of the
// configuration last put in force.
struct PrinterState {
  int16_t current;  // index in the printer list; -1 while none is chosen
  int16_t colour;
  int32_t paper[4];      // top 0, left 0, bottom, right: printer pixels
  int32_t printable[4];  // top, left, bottom, right
};
extern PrinterState printer_state;

// The current printer; null when the list is empty or none is current.
PrinterEntry *printer_current();

// Printers

// 1 when a printer of exactly this name is listed.
int printer_exists(const LenString *name);
// Makes the printer of exactly this name current; 1 only when the current
// printer changed.
int printer_select_by_name(const LenString *name);
// New copies of every printer's name in a new array; 0 when memory is
// short. No array when there is no printer.
int printer_names(int *count, LenString ***names);

// The current printer's resolutions and papers

// Index of the resolution of that name (case ignored), or -1.
int printer_resolution_index(const LenString *name);
// The current printer's resolution at the index: 300 x 300 when its class
// has no resolutions or the index is out of range.
void printer_resolution_dots(const PrinterEntry *printer, int index, int32_t *across,
                             int32_t *down);
// New copies of the current printer's resolution names; 0 when memory is
// short.
int printer_resolution_names(int *count, LenString ***names);
// Number (from 1) of the paper of that name (case ignored), or 0.
int printer_paper_number(const LenString *name);
// The current printer's paper names themselves in a new array.
int printer_paper_names(int *count, const LenString ***names);
// The current font set's first face into `name`, or "Helvetica".
void printer_first_font(LenString *name);

// Page setups

// Fills the setup's printer fields from the first printer: default
// margins, names, paper, orientation and a new printer record. 0 when
// memory is short.
int page_setup_init_printer(PageSetup *setup);
// Selects the printer of that name (case ignored) for the setup; 0 when
// there is none.
int page_setup_select_printer(PageSetup *setup, const LenString *name);
// Makes the current printer's resolution of that name the setup's; 0
// (nothing changed) when the printer has none of that name.
int page_setup_select_resolution(PageSetup *setup, const LenString *name);
// Makes the current printer's paper of that name the setup's; 0 when it
// has none.
int page_setup_select_paper(PageSetup *setup, const LenString *name);
// The name of the setup's paper (not a copy), or null.
const LenString *page_setup_paper_name(const PageSetup *setup);

// What a print job tells the print program about the current printer.
struct PrinterJobFacts {
  LenString name[PSTR_MAX_LEN + 2];
  LenString print_argument[PSTR_MAX_LEN + 2];
  LenString copies_prefix[PSTR_MAX_LEN + 2];
  LenString printer_prefix[PSTR_MAX_LEN + 2];
  uint8_t class_options;  // type code 0, 1, 2 or 4, plus 8 monochrome or 16 colour
  int32_t paper_width_twips, paper_height_twips;
};
// The facts of the printer the configuration's record names.
void printer_job_facts(const PrintConfig *config, PrinterJobFacts *out);

#endif
