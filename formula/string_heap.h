// Former home of the string heap: it lives in formula/value_stack.h and
// its text setter in formula/arg_fetch.h. Kept until every includer names
// those instead.
#ifndef VORLA_FORMULA_STRING_HEAP_H
#define VORLA_FORMULA_STRING_HEAP_H

#include "formula/arg_fetch.h"
#include "formula/value_stack.h"

#endif
