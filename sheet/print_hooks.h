// What the model asks of the printing above it: printing, previewing or
// paginating a worksheet document, rendering a range of its cells as a
// picture (for the clipboard and saved selections), and the printer's side
// of page setups and print configurations. The print layer's entries (print/range_picture.h and
// print/print_config.h say what each takes and gives) are installed at
// start-up with the shell's hooks (shell/foundation_hooks.h); until then
// no page window can be made and there is no printer list: nothing is
// printed (0), a range gives no picture (status 2, failed), a new setup
// names no printer, a setup and a print configuration exchange their
// printer records as they stand, and a configuration is ready to print
// when it holds a record.
#ifndef VORLA_SHEET_PRINT_HOOKS_H
#define VORLA_SHEET_PRINT_HOOKS_H

#include <cstdint>

struct PageSetup;
struct PictRecord;
struct PrintConfig;
struct WorksheetDocument;

struct PrintHooks {
  // print_document: 1 done, 0 when nothing could be printed.
  int16_t (*print_document)(WorksheetDocument *document, int kind);
  // render_range_picture: 0 rendered (*picture a new record the caller
  // owns), 1 too large, 2 failed.
  int16_t (*render_range_picture)(const int16_t rows[2], const int16_t columns[2],
                                  WorksheetDocument *document, const int16_t sheets[2],
                                  const uint8_t fractions[4], PictRecord **picture,
                                  int picture_kind);
  // init_setup_printer: a new setup's printer fields from the first
  // printer; 0 when memory is short. Quiet: page_setup_clear_printer.
  int (*init_setup_printer)(PageSetup *setup);
  // take_page_setup: the setup's printer, paper, orientation and
  // resolution into the configuration's record. Quiet: nothing changes.
  void (*take_page_setup)(PrintConfig *config, PageSetup *setup);
  // take_printer: the configuration's printer into the setup, that
  // printer made current; 0 when memory is short. Quiet:
  // page_setup_take_record.
  int (*take_printer)(const PrintConfig *config, PageSetup *setup);
  // prepare_printer: before printing, gives the configuration a printer
  // record and runs the printer set-up script; 1 when ready. Quiet: ready
  // when the configuration holds a printer record.
  int (*prepare_printer)(PrintConfig *config);
  // print_dialog: asks how to print pages first to last of the document
  // (printer, copies, pages, a PostScript file) and prints them; 1 when
  // printed. Null: the print dialog script (message 333) prints them.
  int (*print_dialog)(WorksheetDocument *document, int first, int last);
  // page_setup_dialog: shows the document's page setup (printer, paper,
  // orientation, margins, header and footer, print area) and applies the
  // answers; 1 when applied. Null: nothing can be asked (0).
  int (*page_setup_dialog)(WorksheetDocument *document);
};

extern PrintHooks print_hooks;

// The quiet defaults, as before start-up.
extern const PrintHooks print_quiet_hooks;

#endif
