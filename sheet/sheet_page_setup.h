// The page setup that applies to a sheet.
#ifndef VORLA_SHEET_SHEET_PAGE_SETUP_H
#define VORLA_SHEET_SHEET_PAGE_SETUP_H

struct PageSetup;
struct WorksheetDocument;

// The page setup of sheet id `sheet`: the first one when the document has
// one for all sheets, else the sheet's own or the default one by name.
// Null when none is found.
const PageSetup *sheet_page_setup(const WorksheetDocument *document, int sheet);

#endif
