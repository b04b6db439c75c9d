// Page setups: named sets of print and view settings. A worksheet
// document (and a script editor window) keeps a list of them; the first
// is the current one, and a worksheet document mirrors the current one's
// layout in its own fields. The printer's side of a setup (the printer
// list, the current printer) is reached through sheet/print_hooks.h.
#ifndef VORLA_SHEET_PAGE_SETUP_H
#define VORLA_SHEET_PAGE_SETUP_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/document.h"

struct PrintConfig;

// Kinds of a page setup.
enum { PAGE_SETUP_WORKSHEET = 0, PAGE_SETUP_SCRIPT = 7 };

// Where a page's printed area sits on the paper (PageSetup::placement).
enum : uint8_t { PLACEMENT_TOP_LEFT = 0x11, PLACEMENT_CENTRED = 0x22 };

// The worksheet part of a page setup.
struct PageLayout {
  SheetBounds print_range;
  PageBand header;
  PageBand footer;
  int16_t manual_break_count;
  int16_t reference_style;
  ManualBreak *manual_breaks;  // owned
};

struct PageSetup {
  LenString *name;             // owned; compared ignoring case
  LenString *printer_name;     // owned
  LenString *resolution_name;  // owned; the printer's resolution chosen
  FrameStyle page_frame;
  int32_t margins[4];  // twips: top, left, bottom, right
  int16_t print_flag_a;
  int16_t print_flag_b;
  int16_t copies;
  int16_t paper_number;   // from 1 in the printer's paper set, 0 none
  int16_t layout_option;  // non-zero: landscape
  uint8_t placement;
  uint8_t spare_flag;
  uint16_t view_flags;
  int16_t zoom;
  int16_t kind;  // PAGE_SETUP_*
  int16_t printer_kind;
  int16_t printer_size;
  uint8_t *printer_record;  // owned
  PageLayout *layout;       // owned; worksheet setups only
  int16_t printer_changed;  // set when the setup's printer was replaced
  PageSetup *next;
};

// Records

// A zeroed setup of `kind`; worksheet setups own a zeroed layout. Null
// (error 21, nothing left allocated) when memory is short.
PageSetup *page_setup_alloc(int kind);
// The defaults of a new setup, named `name` when given (a copy), with the
// first printer's fields (print_hooks.init_setup_printer). 0 when memory
// is short.
int page_setup_init(PageSetup *setup, const LenString *name);
// alloc and init; null when memory is short.
PageSetup *page_setup_create(int kind, const LenString *name);
// Frees one setup with its names, layout, breaks and printer record.
void page_setup_free(PageSetup *setup);
// A setup without a printer: no printer or resolution name, no printer
// record, default margins (1 inch top and bottom, 3/4 inch at the sides).
void page_setup_clear_printer(PageSetup *setup);
// Gives the setup its own copy of the configuration's record, kind and
// size. 0 when memory is short (the setup keeps its own).
int page_setup_share_printer(const PrintConfig *config, PageSetup *setup);
// The configuration's kind-8 printer record into the setup: its printer
// name, orientation and paper, and the setup's own copy of the record. 1
// without one; 0 when memory is short.
int page_setup_take_record(const PrintConfig *config, PageSetup *setup);

// A document's list

// The first of the first `count` setups named `name` (case ignored).
PageSetup *page_setup_find(PageSetup *head, int count, const LenString *name);
// Frees every setup of the document's list; the count becomes 0. Sheets
// that borrowed a setup's name are left with none (the default setup).
void page_setup_free_document(WorksheetDocument *document);
// Adds a copy of `setup` named `name` to the document's list; it becomes
// current and is applied. 0 when the list has a setup of that name or
// memory is short.
int page_setup_copy_as(WorksheetDocument *document, const PageSetup *setup, const LenString *name);
// Unlinks and frees the document's first setup named `name`.
int page_setup_delete_named(WorksheetDocument *document, const LenString *name);

// The document's layout and the print configuration

// Copies the document's layout fields into its current setup.
void page_setup_store_layout(WorksheetDocument *document);
// Copies the current setup's layout and page frame into the document. 1,
// or 0 when memory is short (or the document has no setup).
int page_setup_apply_layout(WorksheetDocument *document);
// The configuration the setup stands for: its printer
// (print_hooks.take_page_setup), margins in points ((twips + 10) / 20) and
// flags 0x4 (print flag A), 0x1 (print flag B) and 0x2 (placement 0x22);
// other flag bits stay. Returns 1.
int print_config_from_page_setup(PrintConfig *config, PageSetup *setup);
// The reverse: printer (print_hooks.take_printer), margins x 20, print
// flags A and B. 0 for a null pointer.
int page_setup_from_print_config(const PrintConfig *config, PageSetup *setup);
// Whether a setup's name begins with the default name (case ignored):
// the default setup and the sheets' own, which cannot be made or removed
// by name. False for a null name.
bool page_setup_is_per_sheet(const LenString *name);
// Whether the setup is the default one or the current sheet's own.
int page_setup_is_default(const PageSetup *setup);

#endif
