// What the page-254 modules share: each runs the ids of its group.
#ifndef VORLA_FORMULA_PAGES_IMPL_H
#define VORLA_FORMULA_PAGES_IMPL_H

#include "foundation/value.h"

// Each runs page-254 function `id` when it belongs to the module's group
// and gives true; *top then is the new stack top (null when the stack
// could not grow, error 21 posted). Functions without arguments push their
// result, the others leave it in their first argument's slot. False, with
// nothing done, for an id of another group.

// Attributes of the front window's selection and its selected items.
bool page_selection_function(ValueRecord **top, int id);
// Documents, windows, the pending error and the drawing layer.
bool page_document_function(ValueRecord **top, int id);

// Releases the single argument `v` and makes it the number x.
void page_set_number(ValueRecord *v, double x);
// Releases `v` (an argument, or a pushed entry) and makes it error `code`.
void page_set_error(ValueRecord *v, int code);

#endif
