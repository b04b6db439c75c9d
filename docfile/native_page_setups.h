// What the page-setup group reader and writer of native files share: the
// names that mark per-sheet page setups, and the binding of the manual
// page breaks that follow a page layout.
#ifndef VORLA_DOCFILE_NATIVE_PAGE_SETUPS_H
#define VORLA_DOCFILE_NATIVE_PAGE_SETUPS_H

#include "foundation/pstring.h"

struct PageSetup;
struct RecBinding;
struct WorksheetDocument;

// The manual page breaks of a page layout: "pair16" over ManualBreak.
extern const RecBinding manual_break_binding;

// The current sheet's page setup: the one named the per-sheet name of the
// current sheet when its index entry is flagged, else the one named the
// default name. Null when there is none.
PageSetup *page_setup_current_sheet(const WorksheetDocument *document);

#endif
