/*
 * Decodes a column's stored bytes into a SqlValue and lays a SqlValue out as text in a character
 * field. Character values are copied straight from the value and cut to the width. Other types are
 * first written by value_work into a Work buffer, then trimmed, measured against the width and
 * placed by put_text. A text that does not fit turns the field into stars, while other conversion
 * errors normally leave the field untouched. Nulls travel as a negative indicator, set while
 * decoding and tested first when writing.
 */
#include "sqlclient/values/sqlval_field.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "locale/money.h"
#include "sqlclient/values/sqlval_date.h"
#include "sqlclient/values/sqlval_datetime.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_number_text.h"
#include "sqlclient/values/sqlval_numeric.h"

namespace {

enum { WORK_WIDTH = 80, FLOAT_DECIMALS = 16 };

// The work text of a value that is not a character type.
struct Work {
  // One byte more than WORK_WIDTH, because decimal_work puts a terminator at text[width] and width
  // may be the full 80.
  char text[WORK_WIDTH + 1];
  int width;
};

// The low byte is the type and higher bits are flags, so 0x102 and 0x002 name the same type.
int type_of(int type_word) { return type_word & 0xff; }

int is_text_type(int type) {
  return type == SQL_TYPE_CHAR || type == SQL_TYPE_VARCHAR || type == SQL_TYPE_NCHAR ||
         type == SQL_TYPE_NVARCHAR;
}

void trim_right(char *text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') n--;
  text[n] = '\0';
}

// A decimal into the work text; -1207 when even the exponent form fails.
int decimal_work(const SqlDecimal *d, int decimals, int width, Work *work, int trim) {
  // The width must lie within 0 to WORK_WIDTH, as the terminator below is stored at that index.
  // The converter's -1 becomes the error that sqlval_value_to_field answers with stars; other
  // codes pass through.
  int err = trim ? sqlval_decimal_to_text_trim(d, work->text, width, decimals)
                 : sqlval_decimal_to_text(d, work->text, width, decimals);
  work->text[width] = '\0';
  if (err == -1) return SQLVAL_ERR_FIELD_TOO_SMALL;
  return err;
}

// Very small or large doubles in the C library's exponent form.
int float_work(double v, Work *work) {
  double magnitude = std::fabs(v);
  // Zero is excluded so that it takes the decimal path and not the exponent form.
  if (magnitude != 0 && (magnitude < 1e-129 || magnitude > 1e125)) {
    int places = 6;
    if (work->width < 15) {
      // Narrow fields give up decimal places, and a positive number gains one because it has no
      // minus sign. For width 12, 1.23456e130 gets q = 12 - 8 + 1 = 5 and 4 places, "1.2346e+130";
      // its negative gets 3 places, "-1.235e+130". Both are 11 characters long.
      int q = work->width - 8 + (v > 0);
      places = q < 2 ? 0 : q - 1;
    }
    std::snprintf(work->text, sizeof work->text, "%.*e", places, v);
    // Infinity prints without an 'e', which is how it is caught here.
    if (std::strchr(work->text, 'e') == nullptr) return SQLVAL_ERR_NUMBER_RANGE;
    sqlval_insert_decimal_sep(work->text, int(std::strlen(work->text)));
    return 0;
  }
  SqlDecimal d;
  sqlval_decimal_from_double(v, &d);
  return decimal_work(&d, FLOAT_DECIMALS, work->width, work, 1);
}

// The integer digits of a number (1 for values below one).
int integer_digits(double v) {
  int digits = 1;
  // 1234.5 is divided three times before it falls below 10, which gives 4 digits.
  for (v = std::fabs(v); v >= 10; v /= 10) digits++;
  return digits;
}

// Money under the client locale's rules: the locale library lays the number
// out without the currency symbol and grouping, and without fraction digits
// when only the integer digits fit the room.
int locale_money_number(LocaleContext *ctx, const SqlValue *value, int room, char *out, int size) {
  double v = 0;
  if (sqlval_decimal_to_double(&value->decimal, &v) != 0) return SQLVAL_ERR_NUMBER_RANGE;
  // With a one-byte decimal separator and a room of 6, 12345.67 has 5 integer digits; 5 equals 6 -
  // 1, so the fraction is dropped.
  const int whole = integer_digits(v) == room - sqlval_numeric_symbols()->money_decimal_len;
  if (gl_strfmon(ctx, out, size - 1, whole ? "%^!.0n" : "%^!n", v) < 0)
    return SQLVAL_ERR_FIELD_TOO_SMALL;
  return 0;
}

// MONEY: the number in the room the currency symbols leave, decorated.
int money_work(const SqlValue *value, Work *work) {
  int room = work->width - sqlval_currency_prefix_len() - sqlval_currency_suffix_len();
  // The number buffer holds 80 characters and a terminator, so a wider room would let decimal_work
  // write past it.
  if (room > WORK_WIDTH) room = WORK_WIDTH;
  if (room < 1) return SQLVAL_ERR_FIELD_TOO_SMALL;
  Work number = {{}, room};
  LocaleContext *ctx = sqlval_client_locale();
  int err = 0;
  // Symbols taken from DBMONEY override the locale's own money layout, so that case uses the
  // decimal path even when a client locale is loaded.
  if (ctx && sqlval_numeric_symbols()->load_state != SQLVAL_SYMBOLS_FROM_DBMONEY) {
    err = locale_money_number(ctx, value, room, number.text, int(sizeof number.text));
  } else {
    int scale = value->precision & 0xff;
    int decimals = scale == SQLVAL_FLOATING_SCALE ? sqlval_frac_digits() : scale;
    err = decimal_work(&value->decimal, decimals, room, &number, 0);
  }
  if (err) return err;
  // Padding has to go before the decoration, or blanks would stand between the number and a
  // currency suffix.
  trim_right(number.text);
  sqlval_money_decorate(number.text, work->text, sizeof work->text);
  return 0;
}

// Just the float, decimal and money cases heed work->width. Integers, dates, datetimes and
// intervals are written in full, and the caller compares their length with the field.
int value_work(const SqlValue *value, Work *work) {
  int scale = value->precision & 0xff;
  switch (type_of(value->type)) {
    case SQL_TYPE_SMALLINT:
    case SQL_TYPE_INTEGER:
    case SQL_TYPE_SERIAL:
      std::snprintf(work->text, sizeof work->text, "%ld", long(value->integer));
      return 0;
    case SQL_TYPE_FLOAT:
      return float_work(value->dbl, work);
    case SQL_TYPE_SMALLFLOAT: {
      SqlDecimal d;
      sqlval_decimal_from_float(value->real, &d);
      return decimal_work(&d, FLOAT_DECIMALS, work->width, work, 1);
    }
    case SQL_TYPE_DECIMAL:
      // The low byte of the precision is the scale; a floating decimal has no fixed scale and may
      // use up to 16 decimals.
      return decimal_work(&value->decimal, scale == SQLVAL_FLOATING_SCALE ? FLOAT_DECIMALS : scale,
                          work->width, work, 0);
    case SQL_TYPE_MONEY:
      return money_work(value, work);
    case SQL_TYPE_DATE:
      return sqlval_date_to_text(value->integer, work->text, sizeof work->text);
    case SQL_TYPE_DATETIME: {
      const SqlDateTime dt = {value->precision, value->decimal};
      return sql_datetime_to_text(&dt, work->text, sizeof work->text);
    }
    case SQL_TYPE_INTERVAL: {
      const SqlInterval inv = {value->precision, value->decimal};
      return sql_interval_to_text(&inv, work->text, sizeof work->text);
    }
    default:
      return SQLVAL_ERR_UNSUPPORTED_CONVERSION;
  }
}

// With a nonzero width the length must not exceed it, since right-justifying starts at width -
// length. Width 0 needs room for length + 1 bytes.
void put_text(const char *text, int length, char *field, int width, int left) {
  if (width == 0) {
    std::memcpy(field, text, size_t(length));
    field[length] = '\0';
    return;
  }
  std::memset(field, ' ', size_t(width));
  std::memcpy(field + (left ? 0 : width - length), text, size_t(length));
}

}  // namespace

int sqlval_value_to_field(const SqlValue *value, char *field, int width, int left) {
  if (value->indicator < 0) {
    if (width == 0)
      field[0] = '\0';
    else
      std::memset(field, ' ', size_t(width));
    return 0;
  }
  if (is_text_type(type_of(value->type))) {
    int n = value->text_length;
    // Character data is cut without an error and is left-justified whatever `left` says; the stars
    // are for the other types.
    if (width != 0 && n > width) n = width;
    put_text(value->text, n, field, width, 1);
    return 0;
  }
  // The buffer starts zeroed, so the strlen below is defined even when value_work fails before
  // writing. Fields wider than 80 are worked out at 80 and padded by put_text.
  Work work = {{}, width == 0 || width > WORK_WIDTH ? WORK_WIDTH : width};
  int err = value_work(value, &work);
  if (err == 0) trim_right(work.text);
  int length = int(std::strlen(work.text));
  // With width 0 there is no field to fill with stars, so a too-small error is returned further
  // down and nothing is written.
  if (width != 0 && (err == SQLVAL_ERR_FIELD_TOO_SMALL || length > width)) {
    std::memset(field, '*', size_t(width));
    return SQLVAL_ERR_FIELD_TOO_SMALL;
  }
  if (err) return err;
  put_text(work.text, length, field, width, left);
  return 0;
}

// The type keeps its flag bits in the value while the switch looks at the low five bits. Character
// values borrow `bytes`, which must therefore outlive the value.
int sqlval_stored_to_value(const uint8_t *bytes, int type, int length, SqlValue *value) {
  std::memset(value, 0, sizeof *value);
  value->type = int16_t(type);
  int is_null = 0;
  switch (type & 0x1f) {
    case SQL_TYPE_CHAR:
    case SQL_TYPE_NCHAR:
      value->text = reinterpret_cast<const char *>(bytes);
      value->text_length = int16_t(length);
      // A leading zero byte marks a null; a zero-length column is not null.
      is_null = length > 0 && bytes[0] == 0;
      break;
    case SQL_TYPE_SMALLINT:
      // The high byte comes first: 0x80 0x00 gives -32768, the value reserved for null.
      value->integer = int16_t(uint16_t(bytes[0] << 8 | bytes[1]));
      value->precision = 1280;
      is_null = value->integer == INT16_MIN;
      break;
    case SQL_TYPE_INTEGER:
    case SQL_TYPE_SERIAL:
    case SQL_TYPE_DATE:
      value->integer = cli_get_u32_be(bytes);
      value->precision = 2560;
      is_null = value->integer == INT32_MIN;
      break;
    case SQL_TYPE_FLOAT:
      value->dbl = cli_get_double_or_null(bytes, &is_null);
      value->precision = 4351;
      break;
    case SQL_TYPE_SMALLFLOAT:
      value->real = float(cli_get_float_or_null(bytes, &is_null));
      value->precision = 2303;
      break;
    case SQL_TYPE_BYTE:
    case SQL_TYPE_TEXT:
      cli_unpack_header(bytes, &value->blob);
      is_null = value->blob.shorts[3] & 1;
      break;
    case SQL_TYPE_VARCHAR:
    case SQL_TYPE_NVARCHAR: {
      int stored = bytes[0];
      value->text = reinterpret_cast<const char *>(bytes + 1);
      // The first byte is the stored length, and a positive `length` below it cuts the text. Null
      // is a stored length of 1 whose one byte is zero, which keeps it distinct from an empty
      // string.
      value->text_length = int16_t(length > 0 && length < stored ? length : stored);
      is_null = stored == 1 && bytes[1] == 0;
      break;
    }
    case SQL_TYPE_DECIMAL:
    case SQL_TYPE_MONEY:
    case SQL_TYPE_DATETIME:
    case SQL_TYPE_INTERVAL: {
      int p = length & 0xffff;
      value->precision = int16_t(p);
      // For a decimal, the high byte of `length` is the digit count and the low byte the scale.
      // Eight digits with scale 2 give (8 + 0 + 3) / 2 = 5 bytes; scale 3 gives (8 + 1 + 3) / 2 =
      // 6, as an odd scale splits the digit pairs differently around the point.
      sqlval_decimal_from_stored(&value->decimal, bytes, (p / 256 + (p & 1) + 3) / 2);
      is_null = value->decimal.sign == -1;
      break;
    }
    default:
      // An unknown type still returns 0, with the rest of the value zeroed and the indicator not
      // null.
      return 0;
  }
  value->indicator = int16_t(is_null ? -1 : 0);
  return 0;
}

int sqlval_stored_to_text(const uint8_t *bytes, int type, int length, char *field, int width,
                          int left) {
  SqlValue value;
  sqlval_stored_to_value(bytes, type, length, &value);
  return sqlval_value_to_field(&value, field, width, left);
}
