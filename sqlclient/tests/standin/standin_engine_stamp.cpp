// A datetime column's stored text read into the column's qualifier: a row
// written by another driver, or with a value of another qualifier, may
// hold more or fewer fields than the column, as a server extends such a
// value when it stores it.
#include "sqlclient/tests/standin/standin_engine_impl.h"
#include "sqlclient/values/sqlval_datetime.h"
#include "sqlclient/values/sqlval_dtfields.h"

int eng_datetime_from_text(const char *text, SqlQualifier column, SqlDateTime *value) {
  *value = {column, {}};
  if (sql_datetime_from_text(text, value) == 0) return 0;
  // The texts other writers leave, longest first: YEAR TO FRACTION(5),
  // YEAR TO SECOND, YEAR TO DAY.
  static const SqlQualifier kWritten[] = {
      sqlval_qualifier(19, SQLVAL_YEAR, SQLVAL_FRACTION + 3),
      sqlval_qualifier(14, SQLVAL_YEAR, SQLVAL_SECOND),
      sqlval_qualifier(8, SQLVAL_YEAR, SQLVAL_DAY),
  };
  for (SqlQualifier q : kWritten) {
    SqlDateTime written = {q, {}};
    if (sql_datetime_from_text(text, &written) == 0 && sqlval_dt_extend(&written, value) == 0)
      return 0;
  }
  *value = {column, {}};
  return -1;
}
