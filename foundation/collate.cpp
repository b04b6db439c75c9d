#include "foundation/collate.h"

// Stand-in until the collation compiler arrives: the mode is kept, and
// every definition is taken as the built-in one, which start-up loads.
namespace {
int collation_mode = 0;
}

int collate_load(const ValueRecord *definition) {
  if (definition == nullptr) collation_mode = 1;
  return 1;
}

void collate_set_mode(int mode) { collation_mode = mode; }

int collate_get_mode() { return collation_mode; }
