// Former home of the 16-bit argument fetch, now in formula/arg_fetch.h.
// Kept until every includer names that instead.
#ifndef VORLA_FORMULA_VM_FETCH_H
#define VORLA_FORMULA_VM_FETCH_H

#include "formula/arg_fetch.h"

#endif
