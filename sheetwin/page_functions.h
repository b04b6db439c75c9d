// The page-239 functions of page setups and page numbers: properties of
// the page setup in force for the active worksheet or script window, the
// option flags of the current sheet's setup, the range printed on a page
// and the page number of a cell, within its sheet or across the sheets of
// the document. The shell installs their rows in the function table.
#ifndef VORLA_SHEETWIN_PAGE_FUNCTIONS_H
#define VORLA_SHEETWIN_PAGE_FUNCTIONS_H

#include "formula/function_table.h"
#include "foundation/value.h"

// Property `id` (3 to 25) of the page setup in force, into `slot` (a
// pushed entry, overwritten): see the function library's table.
void vm_window_property(ValueRecord *slot, int id);

extern const FunctionList page_function_list;

#endif
