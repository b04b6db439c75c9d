// The formula language's stand-ins, in one place so that later work finds
// them: worksheet windows that measure their views and keep a selection
// replace the first two, data documents the third.
#include "formula/standins.h"

#include "formula/interpreter.h"
#include "formula/value_stack.h"
#include "foundation/value.h"

void val_set_not_built(ValueRecord *v) {
  vm_release_value(v);
  val_set_error(v, VMERR_UNAVAILABLE);
}

void page_window_view_measure(ValueRecord *v) { val_set_not_built(v); }

void page_selected_cell_states(ValueRecord *v) { val_set_not_built(v); }

void page_datum_document(ValueRecord *v) { val_set_not_built(v); }
