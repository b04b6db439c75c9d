// Page setups: named sets of print and view settings. A worksheet
// document keeps a list of them; the first is the current one.
#ifndef VORLA_SHEETWIN_PAGE_SETUP_H
#define VORLA_SHEETWIN_PAGE_SETUP_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/document.h"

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
  LenString *name;          // owned; compared ignoring case
  LenString *printer_name;  // owned
  LenString *paper_name;    // owned
  FrameStyle page_frame;
  int32_t margins[4];  // twips: top, left, bottom, right
  int16_t print_flag_a;
  int16_t print_flag_b;
  int16_t copies;
  int16_t resolution_choice;
  int16_t layout_option;
  uint8_t placement;
  uint8_t spare_flag;
  uint16_t view_flags;
  int16_t zoom;
  int16_t kind;  // PAGE_SETUP_*
  int16_t printer_kind;
  int16_t printer_size;
  uint8_t *printer_record;  // owned
  PageLayout *layout;       // owned; worksheet setups only
  PageSetup *next;
};

// Lists of a document

// The first of the document's setups named `name` (case ignored), or null.
PageSetup *page_setup_find(const WorksheetDocument *document, const LenString *name);
// Adds a copy of `setup` named `name` at the front of the document's list
// (it becomes current). 0 when a setup of that name exists or memory is
// short (error 21 posted; nothing added).
int page_setup_copy_as(WorksheetDocument *document, const PageSetup *setup, const LenString *name);
// Unlinks and frees the first setup named `name`; 0 when there is none.
int page_setup_delete_named(WorksheetDocument *document, const LenString *name);
// Frees every setup of the document's list; the count becomes 0.
void page_setup_free_all(WorksheetDocument *document);
// Frees one setup with its names, layout, breaks and printer record.
void page_setup_free(PageSetup *setup);

#endif
