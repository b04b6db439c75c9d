// Page setups: named sets of print and view settings. A worksheet
// document (and a script editor window) keeps a list of them; the first
// is the current one, and a worksheet document mirrors the current one's
// layout in its own fields.
#ifndef VORLA_SHEETWIN_PAGE_SETUP_H
#define VORLA_SHEETWIN_PAGE_SETUP_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/document.h"

struct PrintConfig;
struct WindowRecord;

// Kinds of a page setup.
enum { PAGE_SETUP_WORKSHEET = 0, PAGE_SETUP_SCRIPT = 7 };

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

// Where a window's setups live: the list head and count, the named-setup
// flag, the modified flag and the print configuration of its owner.
struct PageSetupList {
  PageSetup **head;
  int16_t *count;
  int16_t *named_setup;
  int16_t *modified;
  PrintConfig *config;
};

// Records

// A zeroed setup of `kind`; worksheet setups own a zeroed layout. Null
// (error 21, nothing left allocated) when memory is short.
PageSetup *page_setup_alloc(int kind);
// The defaults of a new setup, named `name` when given (a copy). 0 when
// memory is short.
int page_setup_init(PageSetup *setup, const LenString *name);
// alloc and init; null when memory is short.
PageSetup *page_setup_create(int kind, const LenString *name);
// Frees one setup with its names, layout, breaks and printer record.
void page_setup_free(PageSetup *setup);

// Lists

// The window's list: a worksheet window's document's, a script editor
// window's own. 0 (everything null) for windows of other kinds.
int page_setup_list(WindowRecord *window, PageSetupList *out);
// The first of the first `count` setups named `name` (case ignored).
PageSetup *page_setup_find(PageSetup *head, int count, const LenString *name);
// Puts the setup at the front (current) and applies it; the apply's result.
int page_setup_add(WindowRecord *window, PageSetup *setup);
// Unlinks the setup; the next becomes current and is applied when it was
// the current one. 0 when it is not in the list.
int page_setup_remove(WindowRecord *window, PageSetup *setup);
// Frees every setup of the window's list.
void page_setup_free_all(WindowRecord *window);
// Frees every setup of the document's list; the count becomes 0. Sheets
// that borrowed a setup's name are left with none (the default setup).
void page_setup_free_document(WorksheetDocument *document);
// Makes the setup current, storing the document's layout into the one
// current before.
int page_setup_make_current(WindowRecord *window, PageSetup *setup);
// 1 when the setup became current now and was applied.
int page_setup_select(WindowRecord *window, PrintConfig *config, PageSetup *setup);
// Makes the setup named `name` (the default name when null) current,
// falling back to the default setup; 1 when it was not current before.
int page_setup_choose(WindowRecord *window, PrintConfig *config, const LenString *name);
// Adds a copy of `setup` named `name` (it becomes current). 0 when the
// list has a setup of that name or memory is short.
int page_setup_copy_as(WindowRecord *window, const PageSetup *setup, const LenString *name);
// Unlinks and frees the document's first setup named `name`.
int page_setup_delete_named(WorksheetDocument *document, const LenString *name);
// Sets the named-setup flag of the window's list to 0.
void page_setup_clear_named(WindowRecord *window);

// The document's layout and the print configuration

// Copies the worksheet document's layout fields into its current setup.
void page_setup_store_document(WindowRecord *window);
// Copies the current setup's layout and page frame into the worksheet
// document, then the setup into the print configuration. 1, or 0 when
// memory is short.
int page_setup_apply(WindowRecord *window, PrintConfig *config);
// The configuration the setup stands for: its printer record, margins in
// points ((twips + 10) / 20) and flags 0x4 (print flag A), 0x1 (print
// flag B) and 0x2 (placement 0x22); other flag bits stay. Returns 1.
int print_config_from_page_setup(PrintConfig *config, PageSetup *setup);
// The reverse: printer record, margins x 20, print flags A and B. 0 for a
// null pointer.
int page_setup_from_print_config(const PrintConfig *config, PageSetup *setup);
// Whether a setup's name begins with the default name (case ignored):
// the default setup and the sheets' own, which cannot be made or removed
// by name. False for a null name.
bool page_setup_is_per_sheet(const LenString *name);
// Whether the setup is the default one or the current sheet's own.
int page_setup_is_default(const PageSetup *setup);

// Whether the script of the script editor window may be saved: not a
// document's script while the document is read-only by its password or
// being read or written (message 1070), not a script file opened
// read-only (message 102). A refusal is posted as the pending error.
int script_save_allowed(WindowRecord *window);

// PAGE SETUP (command 51): sub-operation byte, then its arguments.
int page_setup_command(const uint8_t *arguments);

#endif
