// What the datetime field files share.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_DTFIELDS_IMPL_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_DTFIELDS_IMPL_H

#include <cstdint>

// The field of a unit code: 0 year to 5 second, 6 for every FRACTION code.
constexpr int sqlval_field_index(int unit) { return unit > 10 ? 6 : unit / 2; }

constexpr int64_t sqlval_power10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

#endif
