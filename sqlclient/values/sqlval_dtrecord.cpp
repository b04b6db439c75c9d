// The datetime and interval operations on column values: each unpacks its
// operands' fields, works on them, and packs the result.
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_date_impl.h"
#include "sqlclient/values/sqlval_datetime.h"

namespace {

// Both operands unpacked; the first error is kept.
int unpack(const SqlDecimal *value, SqlQualifier q, SqlvalDtFields *fields, int error) {
  // Puts the column types on top of the field routines: operands are unpacked from their decimals,
  // the work is done on local field sets, and a datetime or interval result is packed back. One
  // error value runs through each operation, and later steps are skipped once it is set. Where the
  // target is a column value, packing comes last even after a failure, since that is what makes
  // the target NULL. Interval extension and datetime subtraction also record the outcome as the
  // value status; the others only return it.
  return error ? error : sqlval_decimal_to_fields(value, q, fields);
}

// The fields packed into `out`, or NULL with `error`.
int pack(const SqlvalDtFields *fields, SqlDecimal *out, int error) {
  if (!error) error = sqlval_fields_to_decimal(fields, out);
  // Covers a failure of the packing itself as well as an earlier one, so the target does not keep
  // a stale value.
  if (error) sqlval_decimal_set_null(out);
  return error;
}

int add(const SqlDateTime *dt, const SqlInterval *inv, SqlDateTime *result, bool subtract) {
  SqlvalDtFields a{}, b{}, sum{};
  int error = unpack(&dt->value, dt->qualifier, &a, 0);
  error = unpack(&inv->value, inv->qualifier, &b, error);
  // Subtracting is adding with the sign turned; only the unpacked copy changes, not the caller's
  // interval.
  if (subtract) b.negative = !b.negative;
  if (!error) error = sqlval_dt_add(&a, &b, &sum);
  // Set even after an error, so that a NULL result still has the datetime's qualifier.
  result->qualifier = dt->qualifier;
  return pack(&sum, &result->value, error);
}

}  // namespace

int sqlval_dt_current(SqlDateTime *value) {
  SqlvalDtFields now{};
  now.qualifier = value->qualifier;
  const int error = sqlval_dt_current_fields(&now);
  // The call above may have replaced an invalid qualifier, and the one stored must match the
  // fields being packed.
  value->qualifier = now.qualifier;
  return pack(&now, &value->value, error);
}

int sqlval_dt_extend(const SqlDateTime *source, SqlDateTime *target) {
  LocaleContext *ctx = nullptr;
  int error = sqlval_date_locale(&ctx);
  SqlvalDtFields from{}, now{}, to{};
  // A locale failure enters here as the first error: nothing is unpacked, and the target still
  // becomes NULL below.
  error = unpack(&source->value, source->qualifier, &from, error);
  // The full span, 4 year digits plus end code 15, so that whichever leading field the source
  // lacks can be supplied.
  now.qualifier = sqlval_qualifier(19, SQLVAL_YEAR, 15);
  if (!error) error = sqlval_dt_current_fields(&now);
  to.qualifier = target->qualifier;
  if (!error) error = sqlval_dt_extend_core(&from, &now, &to);
  return pack(&to, &target->value, error);
}

int sqlval_inv_extend(const SqlInterval *source, SqlInterval *target) {
  SqlvalDtFields from{}, to{};
  int error = unpack(&source->value, source->qualifier, &from, 0);
  // The caller sets the target's qualifier beforehand; it decides which fields the result has.
  to.qualifier = target->qualifier;
  if (!error) error = sqlval_inv_convert(&from, &to);
  return sqlval_set_status(pack(&to, &target->value, error));
}

int sqlval_dt_add_interval(const SqlDateTime *dt, const SqlInterval *inv, SqlDateTime *result) {
  return add(dt, inv, result, false);
}

int sqlval_dt_sub_interval(const SqlDateTime *dt, const SqlInterval *inv, SqlDateTime *result) {
  return add(dt, inv, result, true);
}

int sqlval_dt_sub(const SqlDateTime *a, const SqlDateTime *b, SqlInterval *result) {
  SqlvalDtFields x{}, y{}, difference{};
  int error = unpack(&a->value, a->qualifier, &x, 0);
  error = unpack(&b->value, b->qualifier, &y, error);
  // The result's qualifier is an input: it selects the interval the difference is expressed in.
  difference.qualifier = result->qualifier;
  if (!error) error = sqlval_dt_sub_fields(&x, &y, &difference);
  return sqlval_set_status(pack(&difference, &result->value, error));
}

int sqlval_inv_div_inv(const SqlInterval *a, const SqlInterval *b, double *out) {
  SqlvalDtFields x{}, y{};
  int error = unpack(&a->value, a->qualifier, &x, 0);
  error = unpack(&b->value, b->qualifier, &y, error);
  *out = 0;
  // The quotient is a plain double, so there is no NULL to pack; on an error it has already been
  // set to 0.
  return error ? error : sqlval_inv_div_inv_fields(&x, &y, out);
}

int sqlval_dt_to_date(const SqlDateTime *value, int32_t *day) {
  SqlvalDtFields fields{};
  const int error = unpack(&value->value, value->qualifier, &fields, 0);
  // An unpacking error leaves `day` as it was.
  return error ? error : sqlval_dt_fields_to_date(&fields, day);
}

int sqlval_date_to_dt(int32_t day, SqlDateTime *value) {
  SqlvalDtFields fields{};
  // The caller's qualifier is kept and says which parts of the date are stored.
  fields.qualifier = value->qualifier;
  const int error = sqlval_date_to_dt_fields(day, &fields);
  return pack(&fields, &value->value, error);
}

int sqlval_dt_from_time(int64_t seconds, SqlQualifier q, SqlDateTime *result) {
  SqlvalDtFields fields{};
  fields.qualifier = q;
  // Stored before the conversion, so the result carries the requested qualifier even when it ends
  // as NULL.
  result->qualifier = q;
  const int error = sqlval_dt_from_time_fields(seconds, &fields);
  return pack(&fields, &result->value, error);
}
