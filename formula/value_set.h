// Former home of the value setters, now in formula/arg_fetch.h. Kept until
// every includer names that instead.
#ifndef VORLA_FORMULA_VALUE_SET_H
#define VORLA_FORMULA_VALUE_SET_H

#include "formula/arg_fetch.h"

#endif
