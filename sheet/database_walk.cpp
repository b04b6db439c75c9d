#include "sheet/database_walk.h"

#include "formula/arg_fetch.h"

// Database ranges are not read in this build: the statistic is the value
// of a function the build does not provide.
int database_criteria_walk(ValueRecord *first, int /*argc*/, DatabaseFieldFn /*feed*/) {
  vm_release_value(first);
  val_set_error(first, VALERR_NOT_PROVIDED);
  return 0;
}
