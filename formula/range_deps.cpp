#include "formula/range_deps.h"

// Dependency tracking keeps no structures yet: there is nothing to take a
// range out of or put it into.
void deps_unregister_range(WorksheetDocument * /*document*/, const RangeRef * /*range*/) {}

void deps_register_range(WorksheetDocument * /*document*/, const RangeRef * /*range*/) {}
