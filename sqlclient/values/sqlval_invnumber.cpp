// Intervals times and divided by numbers: the interval as a count of its
// smallest unit, the exact decimal product or quotient, truncated, spread
// back over the fields.
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_datetime.h"
#include "sqlclient/values/sqlval_dtfields_impl.h"

namespace {

// The whole part of a decimal as a count; -1265 when it cannot be one.
int decimal_to_count(const SqlDecimal *d, __int128 *count) {
  *count = 0;
  // A decimal without digits is zero, and one with an exponent of zero or less is below one, so
  // its whole part is 0.
  if (d->digit_count == 0 || d->exponent <= 0) return 0;
  if (d->exponent > SQLVAL_COUNT_PLACES) return -1265;
  // Digits are base 100 and the exponent counts the pairs before the point: digits 12, 34 with
  // exponent 3 give 123400.
  for (int i = 0; i < d->exponent; ++i)
    *count = *count * 100 + (i < d->digit_count ? d->digits[i] : 0);
  return 0;
}

// The qualifier `q` with a first field of 9 digits.
SqlQualifier widened(SqlQualifier q) {
  const int start = sqlval_qualifier_start(q);
  const int end = sqlval_qualifier_end(q);
  // A fraction has no wide leading field of its own, so the range is extended to begin at the
  // seconds.
  return start == SQLVAL_FRACTION ? sqlval_qualifier(9 + end - SQLVAL_SECOND, SQLVAL_SECOND, end)
                                  : sqlval_qualifier(9 + end - start, start, end);
}

using DecimalOp = int (*)(const SqlDecimal *, const SqlDecimal *, SqlDecimal *);

// The caller sets result->qualifier beforehand; it fixes the unit counted in and the form of the
// answer. The result is null from the start, so a null operand simply returns status 0.
int apply(const SqlInterval *inv, const SqlDecimal *number, SqlInterval *result, DecimalOp op,
          bool widen) {
  const SqlQualifier q = result->qualifier;
  sqlval_decimal_set_null(&result->value);
  if (sqlval_qualifier_valid(SQLVAL_KIND_INTERVAL, q)) return sqlval_set_status(-1268);
  if (sqlval_decimal_is_null(&inv->value) || sqlval_decimal_is_null(number))
    return sqlval_set_status(0);
  SqlvalDtFields source{}, converted{};
  int error = sqlval_decimal_to_fields(&inv->value, inv->qualifier, &source);
  converted.qualifier = q;
  if (!error) error = sqlval_inv_convert(&source, &converted);
  SqlDecimal count{}, product{};
  sqlval_count_to_decimal(sqlval_inv_to_units(&converted), false, 0, &count);
  if (!error) error = op(&count, number, &product);
  if (error) return sqlval_set_status(error);
  // Parts of the smallest unit are dropped: 7.9 minutes in an hour to minute result count as 7.
  sqlval_decimal_trunc(&product, 0);
  __int128 units = 0;
  error = decimal_to_count(&product, &units);
  SqlvalDtFields spread{};
  // A product can outgrow the result's leading field, so it is spread over nine digits first and
  // the conversion back to `q` decides whether it fits.
  spread.qualifier = widen ? widened(q) : q;
  if (!error) error = sqlval_units_to_inv(units, &spread);
  // The count was passed on without a sign, so the product's sign is the number's alone, with 0
  // meaning negative. Minus 3 hours times -2 has both sides true, and the result is positive.
  spread.negative = (product.sign == 0) != (converted.negative != 0);
  SqlvalDtFields fields{};
  fields.qualifier = q;
  if (!error) error = sqlval_inv_convert(&spread, &fields);
  if (!error) error = sqlval_fields_to_decimal(&fields, &result->value);
  // A failed conversion may have left something in the value, so it is made null again.
  if (error) sqlval_decimal_set_null(&result->value);
  return sqlval_set_status(error);
}

int decimal_of_double(double number, SqlDecimal *out) {
  return sqlval_decimal_from_double(number, out);
}

}  // namespace

int sqlval_inv_mul_decimal(const SqlInterval *inv, const SqlDecimal *factor, SqlInterval *result) {
  return apply(inv, factor, result, sqlval_decimal_mul, true);
}

int sqlval_inv_mul_double(const SqlInterval *inv, double factor, SqlInterval *result) {
  SqlDecimal d{};
  const int error = decimal_of_double(factor, &d);
  return error ? sqlval_set_status(error) : sqlval_inv_mul_decimal(inv, &d, result);
}

int sqlval_inv_div_decimal(const SqlInterval *inv, const SqlDecimal *divisor, SqlInterval *result) {
  // Null is tested first so that a null divisor gives a null result with status 0 and not the
  // division error.
  if (!sqlval_decimal_is_null(divisor) && divisor->digit_count == 0) {
    sqlval_decimal_set_null(&result->value);
    return sqlval_set_status(-1202);
  }
  return apply(inv, divisor, result, sqlval_decimal_div, false);
}

int sqlval_inv_div_double(const SqlInterval *inv, double divisor, SqlInterval *result) {
  SqlDecimal d{};
  const int error = decimal_of_double(divisor, &d);
  return error ? sqlval_set_status(error) : sqlval_inv_div_decimal(inv, &d, result);
}
