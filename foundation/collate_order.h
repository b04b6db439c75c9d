// The order of texts by the current collation.
#ifndef VORLA_FOUNDATION_COLLATE_ORDER_H
#define VORLA_FOUNDATION_COLLATE_ORDER_H

#include "foundation/pstring.h"

// -1, 0 or 1 as `a` sorts before, with or after `b` in the current
// collation.
int collate_compare(const LenString *a, const LenString *b);

#endif
