// Date, datetime and interval literals of the basic and full servers:
// quoted texts in the client's date order and the server's field syntax.
#include <cstring>

#include "db/db_backend.h"
#include "db/db_datetime.h"
#include "db/native_dialect.h"
#include "foundation/datetime.h"
#include "foundation/format_text.h"

namespace {

enum : int16_t {
  VALUE_DATE = 7,
  VALUE_DATETIME = 13,
  VALUE_INTERVAL = 14,
  VALUE_TIMESTAMP = 15,
  VALUE_DAYS = 16,
  VALUE_MONTHS = 17,
  VALUE_TIME = 21,
};
constexpr char kQuote = '\'';
// The platform's date setting is always the default here: month, day,
// four-digit year, "/" (the literal itself separates with "-").
constexpr char kDateFormat[] = "MDY4/";
constexpr int kFractionPlaces = 5;

// The field values of a record, by field code / 2.
struct Fields {
  int32_t value[7];
  int16_t first;
  int16_t last;
  int16_t fraction_digits;
  bool negative;
};

Fields fields_of(const DbDateTime &d) {
  return {{d.year, d.month, d.day, d.hour, d.minute, d.second, d.fraction},
          d.first_field,
          d.last_field,
          d.fraction_digits,
          false};
}

Fields fields_of(const DbInterval &v) {
  return {{v.year, v.month, v.day, v.hour, v.minute, v.second, v.fraction},
          v.first_field,
          v.last_field,
          v.fraction_digits,
          v.negative != 0};
}

const char *separator_before(int field) {
  switch (field) {
    case DB_FIELD_MONTH:
    case DB_FIELD_DAY:
      return "-";
    case DB_FIELD_HOUR:
      return " ";
    case DB_FIELD_FRACTION:
      return ".";
    default:
      return ":";
  }
}

// quote, sign, fields from the first to the last with their separators,
// quote.
void record_text(const Fields &f, char *out, size_t size) {
  size_t used = 0;
  auto add = [&](const char *piece) {
    const size_t n = std::strlen(piece);
    if (used + n < size) std::memcpy(out + used, piece, n), used += n;
  };
  const char quote[2] = {kQuote, '\0'};
  add(quote);
  if (f.negative) add("-");
  for (int field = f.first; field <= f.last && field <= DB_FIELD_FRACTION; field += 2) {
    if (field != f.first) add(separator_before(field));
    char piece[24];
    if (field == DB_FIELD_FRACTION) {
      char digits[16];
      format_text(digits, sizeof digits, "%05d", f.value[6]);
      const int kept = f.fraction_digits < kFractionPlaces ? f.fraction_digits : kFractionPlaces;
      digits[kept > 0 ? kept : 0] = '\0';
      add(digits);
      continue;
    }
    format_text(piece, sizeof piece, "%d", f.value[field / 2]);
    add(piece);
  }
  add(quote);
  out[used] = '\0';
}

// The date in the order of the client's date format.
void date_text(double serial, char *out, size_t size) {
  int32_t year = 0, month = 0, day = 0;
  serial_to_date(&serial, &year, &month, &day);
  int32_t ordered[3];
  for (int i = 0; i < 3; ++i)
    ordered[i] = kDateFormat[i] == 'M' ? month : kDateFormat[i] == 'D' ? day : year;
  format_text(out, size, "%c%d-%d-%d%c", kQuote, ordered[0], ordered[1], ordered[2], kQuote);
}

double read_double(const void *value) {
  double d = 0;
  std::memcpy(&d, value, sizeof d);
  return d;
}

// The caller's fields replace the record's unless the first is -1.
template <typename Record>
void take_fields(Record *record, int16_t first, int16_t last) {
  if (first == -1) return;
  record->first_field = first;
  record->last_field = last;
}

// The literal's text; false for a value type without one.
bool literal_text(const void *value, int16_t type, int16_t first, int16_t last, char *out,
                  size_t size) {
  DbDateTime datetime{};
  DbInterval interval{};
  switch (type) {
    case VALUE_DATE:
      date_text(read_double(value), out, size);
      return true;
    case VALUE_DATETIME:
      std::memcpy(&datetime, value, sizeof datetime);
      record_text(fields_of(datetime), out, size);
      return true;
    case VALUE_TIMESTAMP:
    case VALUE_TIME:
      db_serial_to_datetime(read_double(value), &datetime);
      if (type == VALUE_TIME) datetime.first_field = DB_FIELD_HOUR;
      if (type == VALUE_TIME) datetime.last_field = DB_FIELD_SECOND;
      take_fields(&datetime, first, last);
      record_text(fields_of(datetime), out, size);
      return true;
    case VALUE_INTERVAL:
      std::memcpy(&interval, value, sizeof interval);
      record_text(fields_of(interval), out, size);
      return true;
    case VALUE_DAYS:
    case VALUE_MONTHS:
      if (type == VALUE_DAYS)
        db_days_to_interval(read_double(value), &interval);
      else
        db_months_to_interval(read_double(value), &interval);
      take_fields(&interval, first, last);
      record_text(fields_of(interval), out, size);
      return true;
    default:
      return false;
  }
}

}  // namespace

int16_t BasicServerKind::LiteralText(const void *value, int16_t value_type, int16_t first_field,
                                     int16_t last_field, char *buf, size_t size) {
  char text[128];
  if (value == nullptr ||
      !literal_text(value, value_type, first_field, last_field, text, sizeof text))
    return -1;
  const size_t length = std::strlen(text);
  if (length < size) {
    std::memcpy(buf, text, length + 1);
    return Fail(DB_ERR_SUCCESS, 0);
  }
  if (size > 0) {
    std::memcpy(buf, text, size - 1);
    buf[size - 1] = '\0';
  }
  return Fail(DB_ERR_TRUNCATED, 1);
}
