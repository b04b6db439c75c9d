// DATE text of digits only, in the DBDATE order: 12/31/1999, 12311999,
// 123199 or 12/31 1999.
#include <cctype>

#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_century.h"
#include "sqlclient/values/sqlval_date_impl.h"

namespace {

enum { FIELD_DAY = 1, FIELD_MONTH = 2, FIELD_YEAR = 3 };

struct NumericField {
  int kind;
  int value;
  int digits;
};

bool is_digit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }

// Reads up to `limit` digits at `*p`.
NumericField read_digits(const char **p, int kind, int limit) {
  NumericField field{kind, 0, 0};
  while (field.digits < limit && is_digit(**p)) {
    field.value = field.value * 10 + (**p - '0');
    ++*p;
    ++field.digits;
  }
  return field;
}

// Two fields with a four-digit year: the field after the year in the order
// takes the year's last two digits; a year read first passes what followed
// it on to the third field.
bool split_year(NumericField fields[3], const int32_t order[3]) {
  const int at = fields[0].kind == FIELD_YEAR ? 0 : fields[1].kind == FIELD_YEAR ? 1 : -1;
  if (at < 0 || fields[at].digits != 4 || fields[0].digits + fields[1].digits != 6) return false;
  if (at == 0) fields[2] = NumericField{order[2], fields[1].value, fields[1].digits};
  fields[at + 1] = NumericField{order[at + 1], fields[at].value % 100, 2};
  fields[at] = NumericField{FIELD_YEAR, fields[at].value / 100, 2};
  return true;
}

int to_day(const NumericField fields[3], int32_t *day) {
  int values[4] = {0, 0, 0, 0};
  int year_digits = 0;
  for (int i = 0; i < 3; ++i) {
    values[fields[i].kind] = fields[i].value;
    if (fields[i].kind == FIELD_YEAR) year_digits = fields[i].digits;
  }
  if (year_digits <= 2) {
    const int error =
        sqlval_expand_year(values[FIELD_MONTH], values[FIELD_DAY], &values[FIELD_YEAR]);
    if (error) return error;
  }
  const SqlvalMdy mdy{static_cast<int16_t>(values[FIELD_MONTH]),
                      static_cast<int16_t>(values[FIELD_DAY]),
                      static_cast<int16_t>(values[FIELD_YEAR])};
  return sqlval_mdy_to_day(&mdy, day);
}

}  // namespace

int sqlval_read_numeric_date(const char *text, const int32_t order[3], int32_t *day) {
  const char *p = text;
  while (*p == ' ' || *p == '\t') ++p;
  NumericField fields[3] = {};
  int count = 0;
  int separators = 0;
  int digits = 0;
  while (count < 3 && is_digit(*p)) {
    fields[count] = read_digits(&p, order[count], order[count] == FIELD_YEAR ? 4 : 2);
    digits += fields[count++].digits;
    if (count < 3 && *p && !is_digit(*p) && is_digit(p[1])) ++separators, ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return -1212;
  const bool whole = count == 3 && (separators == 2 || digits == 8 || digits == 6);
  if (!whole && !(count == 2 && split_year(fields, order))) return -1212;
  return to_day(fields, day);
}
