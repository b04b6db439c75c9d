// The NULL form of a host variable, by host type or by SQL type through
// the default host type of each.
#include <cstring>

#include "sqlclient/esql/esql_types.h"
#include "sqlclient/values/sqlval_convert.h"

int sqlval_set_null(int code, void *variable) {
  // Codes 0 to SQL_TYPE_NVARCHAR are read as SQL types and mapped to their default host type; any
  // other code is taken as a host type already.
  int host = code >= 0 && code <= SQL_TYPE_NVARCHAR ? esql_host_type_of_sql(code) : code;
  if (host == HOST_INT) host = HOST_LONG;
  const int32_t null_int = INT32_MIN;
  const int16_t null_short = INT16_MIN;
  switch (host) {
    case HOST_SHORT:
      memcpy(variable, &null_short, sizeof null_short);
      break;
    case HOST_LONG:
    case HOST_DATE:
      memcpy(variable, &null_int, sizeof null_int);
      break;
    case HOST_FLOAT:
    case HOST_DOUBLE:
      // Filling every byte with 0xff gives a bit pattern that is a NaN in IEEE format, so no
      // ordinary number reads as NULL.
      memset(variable, 0xff, host == HOST_FLOAT ? sizeof(float) : sizeof(double));
      break;
    case HOST_NONE:
      break;
    case HOST_DECIMAL:
    case HOST_MONEY:
      sqlval_decimal_set_null(static_cast<SqlDecimal *>(variable));
      break;
    case HOST_DATETIME:
    case HOST_INTERVAL:
      // Only the decimal inside is marked; the other members of the struct keep what they held.
      sqlval_decimal_set_null(&static_cast<SqlDateTime *>(variable)->value);
      break;
    case HOST_LOCATOR:
      sqlval_null_blob(static_cast<CliBlobHeader *>(variable));
      break;
    case HOST_CHAR:
    case HOST_FIXCHAR:
    case HOST_STRING:
    case HOST_VARCHAR:
    case HOST_TEXTBUF:
      // A character NULL is the empty string, so the two look alike afterwards.
      static_cast<char *>(variable)[0] = '\0';
      break;
    default:
      break;
  }
  return 0;
}
