// The printing width of a value of a type, under the numeric symbols and
// date settings of the client locale.
#include <cstring>

#include "locale/locale_item.h"
#include "sqlclient/esql/esql_hostvar.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_date.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_numeric.h"

namespace {

enum { FRACTION_UNIT = 12, LAST_WHOLE_UNIT = 10, FORMATTED_DATETIME = 80 };

// The digits of the qualifier's fields and the separators between them;
// a text starting at FRACTION also has its point.
int fields_width(int q) {
  const int length = q >> 8 & 0xff, start = q >> 4 & 0xf, end = q & 0xf;
  const int last = end > LAST_WHOLE_UNIT ? FRACTION_UNIT : end;
  return length + (last - start) / 2;
}

int starts_at_fraction(int q) { return (q >> 4 & 0xf) == FRACTION_UNIT; }

int decimal_width(int n, int symbols_width) {
  const int precision = n >> 8 & 0xff, scale = n & 0xff;
  return precision + symbols_width + 1 + (precision == scale);
}

// Measured once: the widest text the date settings' format gives.
int date_width() {
  static int width = -1;
  if (width >= 0) return width;
  const char *format = nullptr;
  int32_t order[3] = {0, 0, 0};
  int32_t era = 0;
  int measured = -1;
  if (sqlval_date_settings_load() == 0 && sqlval_date_settings_get(&format, order, &era) == 0)
    measured = gl_format_number(sqlval_client_locale(), 1, format);
  width = measured > 0 ? measured : 0;
  return width;
}

}  // namespace

int esql_display_width(int type, int length) {
  if (sqlval_locale_not_ready() != 0) return 0;
  const ValueContext *vc = sqlval_context();
  switch (type) {
    case SQL_TYPE_SMALLINT:
      return 6;
    case SQL_TYPE_INTEGER:
    case SQL_TYPE_SERIAL:
      return 11;
    case SQL_TYPE_FLOAT:
    case SQL_TYPE_SMALLFLOAT:
      return 14;
    case SQL_TYPE_DATETIME:
      return vc && vc->gl_datetime ? FORMATTED_DATETIME
                                   : fields_width(length) + starts_at_fraction(length);
    case SQL_TYPE_INTERVAL:  // and the sign's place
      return fields_width(length) + 1 + starts_at_fraction(length);
    case SQL_TYPE_VARCHAR:
    case SQL_TYPE_NVARCHAR:
      return length & 0xff;
    case SQL_TYPE_DECIMAL:
      return decimal_width(length, sqlval_numeric_symbols()->decimal_len);
    case SQL_TYPE_MONEY: {
      const NumericSymbols *s = sqlval_numeric_symbols();
      const int decorations =
          int(strlen(s->currency_prefix)) + s->money_decimal_len + int(strlen(s->currency_suffix));
      return decimal_width(length, decorations);
    }
    case SQL_TYPE_DATE:
      return date_width();
    default:
      return type == 9 || (type >= 17 && type <= 31) ? 0 : length;
  }
}
