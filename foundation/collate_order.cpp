#include "foundation/collate_order.h"

// Until the collation tables are compiled: letters alike in either case
// first, then the bytes, so that only equal texts compare equal.
int collate_compare(const LenString *a, const LenString *b) {
  int order = pstr_compare_nocase(a, b);
  if (order == 0) order = pstr_compare(a, b);
  return (order > 0) - (order < 0);
}
