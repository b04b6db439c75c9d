// The worksheet model's stand-ins, in one place so that later work finds
// them: database access replaces the criteria walk, the reference adjuster
// the cutting of a deleted sheet's references.
#include "formula/standins.h"

#include "sheet/database_walk.h"
#include "sheet/ref_adjust.h"

int database_criteria_walk(ValueRecord *first, int /*argc*/, DatabaseFieldFn /*feed*/) {
  val_set_not_built(first);
  return 0;
}

int sheet_cut_references(WorksheetDocument *, int) { return 1; }
