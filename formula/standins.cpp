// The formula language's stand-ins, in one place so that later work finds
// them: data documents replace the one left.
#include "formula/standins.h"

#include "formula/interpreter.h"
#include "formula/value_stack.h"
#include "foundation/value.h"

void val_set_not_built(ValueRecord *v) {
  vm_release_value(v);
  val_set_error(v, VMERR_UNAVAILABLE);
}

void page_datum_document(ValueRecord *v) { val_set_not_built(v); }
