/*
 * Converts DATETIME and INTERVAL values between text and the exact decimal that holds them, with
 * SqlvalDtFields as the step between. Reading parses the text into fields and packs them into one
 * integer scaled to millionths, which is then split into base-100 digits; writing runs the same
 * path backwards. The qualifier in the caller's record decides which fields take part, so it must
 * be set before a call.
 */
#include "sqlclient/values/sqlval_datetime.h"

#include "sqlclient/values/sqlval_date_impl.h"
#include "sqlclient/values/sqlval_dtfields_impl.h"

namespace {

// Each field's place in base-100 digits above the SECOND position.
constexpr int PLACES[SQLVAL_FIELD_COUNT - 1] = {5, 4, 3, 2, 1, 0};
// Scale of the whole number: three base-100 digits of fraction.
constexpr int64_t FRACTION_SCALE = 1000000;

__int128 power100(int n) {
  __int128 p = 1;
  while (n-- > 0) p *= 100;
  return p;
}

}  // namespace

// Peels base-100 digits off the low end, then reverses them, since the decimal wants the highest
// first. With 53000000000 and three fraction places the digits are 5 30 0 0 0 0, so the exponent
// is 6 - 3 = 3, and sqlval_decimal_make trims the zeros to leave 5 30.
int sqlval_count_to_decimal(__int128 count, bool negative, int fraction_places, SqlDecimal *out) {
  uint8_t reversed[SQLVAL_COUNT_PLACES + 1];
  int n = 0;
  for (; count > 0 && n <= SQLVAL_COUNT_PLACES; count /= 100)
    reversed[n++] = static_cast<uint8_t>(count % 100);
  if (n == 0) {
    sqlval_decimal_set_zero(out);
    return 0;
  }
  uint8_t digits[SQLVAL_COUNT_PLACES + 1];
  for (int i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
  return sqlval_decimal_make(out, negative ? 0 : 1, n - fraction_places, digits, n);
}

int sqlval_fields_to_decimal(const SqlvalDtFields *fields, SqlDecimal *out) {
  if (fields->is_null) {
    sqlval_decimal_set_null(out);
    return 0;
  }
  __int128 whole = 0;
  // The first field may exceed 99 and then spills into higher places: 120 hours add 120 * 100^2 =
  // 1200000.
  for (int i = sqlval_first_field(fields); i <= sqlval_last_field(fields) && i < 6; ++i)
    whole += fields->field[i] * power100(PLACES[i]);
  // Fraction digits in pairs: hundred-thousandths become millionths.
  const int64_t fraction =
      sqlval_last_field(fields) == SQLVAL_FRACTION_FIELD ? fields->field[SQLVAL_FRACTION_FIELD] : 0;
  return sqlval_count_to_decimal(whole * FRACTION_SCALE + fraction * 10, fields->negative != 0, 3,
                                 out);
}

int sqlval_decimal_to_fields(const SqlDecimal *value, SqlQualifier q, SqlvalDtFields *fields) {
  *fields = SqlvalDtFields{q, 1, 0, {}};
  if (sqlval_decimal_is_null(value)) return 0;
  // Base-100 digits of the whole scaled to millionths; more than 19 of them
  // is no value of any qualifier.
  const int places = value->digit_count == 0 ? 0 : value->exponent + 3;
  // 100^19 is 10^38, which still fits a signed __int128, so the loop below can't overflow. The
  // fields are already NULL here.
  if (places > 19) return -1263;
  __int128 n = 0;
  for (int i = 0; i < places; ++i) n = n * 100 + (i < value->digit_count ? value->digits[i] : 0);
  fields->is_null = 0;
  fields->negative = value->sign == 0;
  fields->field[SQLVAL_FRACTION_FIELD] = static_cast<int64_t>(n % FRACTION_SCALE / 10);
  const __int128 whole = n / FRACTION_SCALE;
  const int first = sqlval_first_field(fields);
  // The first field keeps all that stands above its place, the later ones only their own two
  // digits. For 53000 as HOUR TO MINUTE that gives 53000 / 10000 = 5 and 530 % 100 = 30.
  for (int i = first; i <= sqlval_last_field(fields) && i < 6; ++i) {
    const __int128 above = whole / power100(PLACES[i]);
    if (i == first && above > INT64_MAX) {
      *fields = SqlvalDtFields{q, 1, 0, {}};
      return -1263;
    }
    fields->field[i] = static_cast<int64_t>(i == first ? above : above % 100);
  }
  return 0;
}

namespace {

int from_text(int kind, const char *text, SqlQualifier q, SqlDecimal *out) {
  SqlvalDtFields fields{};
  fields.qualifier = q;
  int error = sqlval_dt_parse(kind, text, &fields);
  if (!error) error = sqlval_fields_to_decimal(&fields, out);
  // A failed parse or pack leaves NULL in the record, not the old value.
  if (error) sqlval_decimal_set_null(out);
  return error;
}

int to_text(int kind, const SqlDecimal *value, SqlQualifier q, char *out, size_t size) {
  SqlvalDtFields fields{};
  const int error = sqlval_decimal_to_fields(value, q, &fields);
  return error ? error : sqlval_dt_format(kind, &fields, out, size);
}

}  // namespace

int sql_datetime_from_text(const char *text, SqlDateTime *value) {
  LocaleContext *ctx = nullptr;
  const int not_ready = sqlval_date_locale(&ctx);
  if (not_ready) return not_ready;
  return from_text(SQLVAL_KIND_DATETIME, text, value->qualifier, &value->value);
}

int sql_interval_from_text(const char *text, SqlInterval *value) {
  return from_text(SQLVAL_KIND_INTERVAL, text, value->qualifier, &value->value);
}

int sql_datetime_to_text(const SqlDateTime *value, char *out, size_t size) {
  LocaleContext *ctx = nullptr;
  const int not_ready = sqlval_date_locale(&ctx);
  if (not_ready) return not_ready;
  return to_text(SQLVAL_KIND_DATETIME, &value->value, value->qualifier, out, size);
}

int sql_interval_to_text(const SqlInterval *value, char *out, size_t size) {
  return to_text(SQLVAL_KIND_INTERVAL, &value->value, value->qualifier, out, size);
}
