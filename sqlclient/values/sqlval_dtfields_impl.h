// What the datetime field files share.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_DTFIELDS_IMPL_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_DTFIELDS_IMPL_H

#include <cstdint>

#include "sqlclient/values/sqlval_dtfields.h"

// The field of a unit code: 0 year to 5 second, 6 for every FRACTION code.
constexpr int sqlval_field_index(int unit) { return unit > 10 ? 6 : unit / 2; }

constexpr int64_t sqlval_power10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The fields a value's qualifier spans.
inline int sqlval_first_field(const SqlvalDtFields *v) {
  return sqlval_field_index(sqlval_qualifier_start(v->qualifier));
}
inline int sqlval_last_field(const SqlvalDtFields *v) {
  return sqlval_field_index(sqlval_qualifier_end(v->qualifier));
}

// The separator of the fixed form that follows each field, year to second.
inline constexpr char SQLVAL_DT_SEPARATORS[6] = {'-', '-', ' ', ':', ':', '.'};

#endif
