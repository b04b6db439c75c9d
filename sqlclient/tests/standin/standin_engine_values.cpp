// Values between the wire and SQLite: bound values read from SQLI_BIND
// and bound to a statement, and columns of a row written in the stored
// forms of their declared types. Dates are kept as "yyyy-mm-dd", datetimes
// and intervals in their fixed texts, decimals as numbers.
#include <cstdio>
#include <cstring>

#include "sqlclient/tests/standin/standin_engine_impl.h"
#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_datetime.h"
#include "sqlclient/values/sqlval_decimal.h"

namespace {

// Writes the low n bytes, highest first, and drops the rest without a check: 70000 in 2 bytes
// becomes 4464.
void put_be(uint8_t *out, int64_t v, int n) {
  for (int i = n - 1; i >= 0; --i, v >>= 8) out[i] = static_cast<uint8_t>(v);
}

// Starts from all ones when the top bit is set, so the sign carries over: FF FE reads as -2. n
// must be at least 1.
int64_t value_get_be(const uint8_t *in, int n) {
  int64_t v = (in[0] & 0x80) != 0 ? -1 : 0;
  for (int i = 0; i < n; ++i) v = v << 8 | in[i];
  return v;
}

// A decimal item: u16 length, the packed bytes, a pad after odd.
int read_decimal(StandinEngine *e, SqlDecimal *d) {
  int len = 0;
  uint8_t packed[256];
  // The length is checked before any byte is read, so the item always fits in packed.
  if (eng_get_u16(e, &len) != 0 || len > 255) return -1;
  if (eng_get_bytes(e, packed, len) != 0 || eng_skip_pad(e, len) != 0) return -1;
  sqlval_decimal_from_stored(d, packed, len);
  return 0;
}

// Reads the data part of one value by its type. Only datetimes and intervals need the precision
// word, which is their qualifier.
int read_data(StandinEngine *e, int precision, EngineValue *v) {
  uint8_t b[ENG_BLOB_SIZE];
  SqlDecimal d = {};
  switch (v->type) {
    case 1:
    case 2:
    case 6:
    case 7: {
      int n = v->type == 1 ? 2 : 4;
      if (eng_get_bytes(e, b, n) != 0) return -1;
      v->integer = value_get_be(b, n);
      // Dates are stored as text, so the day number is turned into text here and eng_bind_values
      // binds that.
      if (v->type == 7) v->text = eng_day_text(static_cast<int32_t>(v->integer));
      return 0;
    }
    case 3:
      // Floating values are copied in the machine's own byte order, unlike the integers above.
      return eng_get_bytes(e, &v->real, 8);
    case 4: {
      float f = 0;
      if (eng_get_bytes(e, &f, 4) != 0) return -1;
      v->real = f;
      return 0;
    }
    case 5:
    case 8:
    case 10:
    case 14:
      if (read_decimal(e, &d) != 0) return -1;
      eng_decimal_value(&d, precision, v);
      return 0;
    case 11:
    case 12:
      if (eng_get_bytes(e, b, ENG_BLOB_SIZE) != 0) return -1;
      // Only the null flag is taken from the descriptor. eng_bind_values binds v->text, which this
      // case does not fill.
      v->null = (b[39] & 0x01) != 0;
      return 0;
    case 0:
    case 13:
    case 15:
    case 16:
      return eng_get_string(e, &v->text);
    default:
      return 0;
  }
}

// Text that is too long is cut to the column without an error. A varchar has a length byte in
// front and the bytes after its text are left as they were; a char is filled up with blanks, so
// "ab" in char(5) gets three.
void put_text(const char *text, int len, const EngineColumn &c, uint8_t *out) {
  int type = c.type_word & 0xFF;
  if (type == 13 || type == 16) {
    int room = c.length & 0xFF;
    int n = len < room ? len : room;
    out[0] = static_cast<uint8_t>(n);
    std::memcpy(out + 1, text, static_cast<size_t>(n));
    return;
  }
  int n = len < c.size ? len : c.size;
  std::memcpy(out, text, static_cast<size_t>(n));
  std::memset(out + n, ' ', static_cast<size_t>(c.size - n));
}

// NULL has no flag of its own in a row, so each type gives up one pattern for it: the lowest
// integer, all one bits for floats, a zero first byte for char.
void put_null(const EngineColumn &c, uint8_t *out) {
  std::memset(out, 0, static_cast<size_t>(c.size));
  switch (c.type_word & 0xFF) {
    case 0:
    case 15:
      std::memset(out + 1, ' ', static_cast<size_t>(c.size - 1));
      break;
    case 13:
    case 16:
      // Length 1 with a zero byte tells NULL from an empty string, which has length 0.
      out[0] = 1;
      break;
    case 1:
      put_be(out, -32768, 2);
      break;
    case 2:
    case 6:
    case 7:
      put_be(out, INT32_MIN, 4);
      break;
    case 3:
    case 4:
      std::memset(out, 0xFF, static_cast<size_t>(c.size));
      break;
    case 11:
    case 12:
      // The same flag that read_data tests in a descriptor coming in.
      out[39] = 0x01;
      break;
    default:
      break;  // packed decimals: all zero
  }
}

// "yyyy-mm-dd" or a day number.
int32_t column_day(sqlite3_stmt *stmt, int i) {
  // An integer is taken as the day number itself. Text that does not hold three numbers, or names
  // no valid day, gives the null date instead of an error.
  if (sqlite3_column_type(stmt, i) == SQLITE_INTEGER)
    return static_cast<int32_t>(sqlite3_column_int64(stmt, i));
  const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
  int y = 0, m = 0, d = 0;
  SqlvalMdy mdy = {};
  int32_t day = SQLVAL_NULL_DATE;
  if (text != nullptr && std::sscanf(text, "%d-%d-%d", &y, &m, &d) == 3) {
    mdy = {static_cast<int16_t>(m), static_cast<int16_t>(d), static_cast<int16_t>(y)};
    if (sqlval_mdy_to_day(&mdy, &day) != 0) day = SQLVAL_NULL_DATE;
  }
  return day;
}

// A real number's text with all its digits: SQLite's own text has 15,
// which moves a real stored in a decimal column (2^63 in a BIGINT).
const char *real_text(sqlite3_stmt *stmt, int i, const char *text, char *digits, size_t size) {
  // Values that are not real keep the text passed in. Otherwise the result points into digits, so
  // the caller's buffer must live as long as the result is used.
  if (sqlite3_column_type(stmt, i) != SQLITE_FLOAT) return text;
  std::snprintf(digits, size, "%.17g", sqlite3_column_double(stmt, i));
  return digits;
}

// Text that cannot be read, or a number that does not fit the column, is stored as NULL; the
// client sees no error for it. The length word is the qualifier for types 10 and 14, and precision
// with scale for the others.
void put_decimal(const char *text, const EngineColumn &c, uint8_t *out) {
  SqlDecimal d = {};
  int type = c.type_word & 0xFF;
  if (type == 10) {
    SqlDateTime dt = {};
    if (eng_datetime_from_text(text, static_cast<SqlQualifier>(c.length), &dt) != 0)
      sqlval_decimal_set_null(&dt.value);
    sqlval_decimal_to_stored(&dt.value, out, c.size);
    return;
  }
  if (type == 14) {
    SqlInterval iv = {static_cast<SqlQualifier>(c.length), {}};
    if (sql_interval_from_text(text, &iv) != 0) sqlval_decimal_set_null(&iv.value);
    sqlval_decimal_to_stored(&iv.value, out, c.size);
    return;
  }
  if (sqlval_decimal_from_text(text, static_cast<int>(std::strlen(text)), &d) != 0 ||
      sqlval_decimal_fit(&d, c.length) != 0)
    sqlval_decimal_set_null(&d);
  sqlval_decimal_to_stored(&d, out, c.size);
}

}  // namespace

std::string eng_decimal_text(const SqlDecimal *d) {
  char field[80] = {};
  // The size passed is one less than the buffer, which was zeroed, so the text is always ended.
  sqlval_decimal_to_text_trim(d, field, static_cast<int>(sizeof field) - 1, -1);
  std::string text = field;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Gives "" when the day number has no calendar date. Zero padding, as in 2024-03-05, keeps the
// order of the texts the same as the order of the dates.
std::string eng_day_text(int32_t day) {
  SqlvalMdy mdy = {};
  if (sqlval_day_to_mdy(day, &mdy) != 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", mdy.year, mdy.month, mdy.day);
  return text;
}

// Decimals and money ignore the qualifier. For the other types d holds packed fields that mean
// something only together with it, so a value that cannot be turned into text under it becomes
// NULL.
void eng_decimal_value(const SqlDecimal *d, int qualifier, EngineValue *v) {
  if (v->type == 5 || v->type == 8) {
    v->null = sqlval_decimal_is_null(d) != 0;
    v->text = eng_decimal_text(d);
    return;
  }
  char text[96] = {};
  SqlQualifier q = static_cast<SqlQualifier>(qualifier);
  SqlDateTime dt = {q, *d};
  SqlInterval iv = {q, *d};
  int r = v->type == 10 ? sql_datetime_to_text(&dt, text, sizeof text)
                        : sql_interval_to_text(&iv, text, sizeof text);
  v->null = sqlval_decimal_is_null(d) != 0 || r != 0;
  v->text = text;
}

int eng_read_value(StandinEngine *e, EngineValue *v) {
  int type = 0, indicator = 0, precision = 0;
  if (eng_get_u16(e, &type) != 0 || eng_get_u16(e, &indicator) != 0 ||
      eng_get_u16(e, &precision) != 0)
    return -1;
  v->type = type & 0xFF;
  // The indicator arrives unsigned, so 65535 has to be narrowed to 16 bits to become -1. A null
  // value has no data after its header, and reading on would eat the next value.
  v->null = static_cast<int16_t>(indicator) < 0;
  if (v->null) return 0;
  return read_data(e, precision, v);
}

// Too few values is an error, while values beyond the markers are ignored. SQLite counts
// parameters from 1, hence i + 1.
int eng_bind_values(StandinEngine *e, EngineStatement *s) {
  int markers = sqlite3_bind_parameter_count(s->stmt);
  if (static_cast<int>(s->values.size()) < markers) {
    eng_error(e, -254, "");
    return -1;
  }
  for (int i = 0; i < markers; ++i) {
    const EngineValue &v = s->values[static_cast<size_t>(i)];
    int r = SQLITE_OK;
    if (v.null) {
      r = sqlite3_bind_null(s->stmt, i + 1);
    } else if (v.type == 1 || v.type == 2 || v.type == 6) {
      r = sqlite3_bind_int64(s->stmt, i + 1, v.integer);
    } else if (v.type == 3 || v.type == 4) {
      r = sqlite3_bind_double(s->stmt, i + 1, v.real);
    } else if (v.type == 11) {
      r = sqlite3_bind_blob(s->stmt, i + 1, v.text.data(), static_cast<int>(v.text.size()),
                            SQLITE_TRANSIENT);
    } else {
      // Dates and decimals go as the engine's own ASCII texts.
      const std::string text = eng_is_text(v.type) ? eng_from_wire(e, v.text) : v.text;
      // The text is gone at the end of this turn of the loop, so SQLite must make its own copy.
      r = sqlite3_bind_text(s->stmt, i + 1, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT);
    }
    if (r != SQLITE_OK) {
      eng_sqlite_error(e, e->db);
      return -1;
    }
  }
  return 0;
}

// Writes one column's value at out, which must have room for c.size bytes. NULL is tested before
// anything is converted, since SQLite leaves the column type undefined after a conversion.
void eng_stored_value(StandinEngine *e, sqlite3_stmt *stmt, int i, const EngineColumn &c,
                      uint8_t *out) {
  int type = c.type_word & 0xFF;
  if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
    put_null(c, out);
    return;
  }
  const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
  // Asked after the text call, so that it counts the bytes of that text.
  int len = sqlite3_column_bytes(stmt, i);
  char digits[40];
  switch (type) {
    case 0:
    case 13:
    case 15:
    case 16: {
      // The conversion can change the length, so put_text gets the size of the converted text.
      const std::string sent = eng_to_wire(e, text, static_cast<size_t>(len));
      put_text(sent.data(), static_cast<int>(sent.size()), c, out);
      return;
    }
    case 1:
      put_be(out, sqlite3_column_int64(stmt, i), 2);
      return;
    case 2:
    case 6:
      put_be(out, sqlite3_column_int64(stmt, i), 4);
      return;
    case 7:
      put_be(out, column_day(stmt, i), 4);
      return;
    case 3: {
      double d = sqlite3_column_double(stmt, i);
      std::memcpy(out, &d, 8);
      return;
    }
    case 4: {
      float f = static_cast<float>(sqlite3_column_double(stmt, i));
      std::memcpy(out, &f, 4);
      return;
    }
    case 11:
    case 12: {
      const char *blob = static_cast<const char *>(sqlite3_column_blob(stmt, i));
      const auto n = static_cast<size_t>(sqlite3_column_bytes(stmt, i));
      std::memset(out, 0, ENG_BLOB_SIZE);
      // The row holds only a descriptor; the contents wait in e->blobs. Values are numbered from
      // 1, as the number is the list's size after the push, and the size sent is that of the
      // converted contents.
      e->blobs.push_back(type == 12 ? eng_to_wire(e, blob, n) : std::string(blob, n));
      put_be(out + 4, static_cast<int64_t>(e->blobs.size()), 4);  // which value
      put_be(out + 12, static_cast<int64_t>(e->blobs.back().size()), 4);
      return;
    }
    default:
      // Decimals, money, datetimes and intervals all end here.
      put_decimal(real_text(stmt, i, text, digits, sizeof digits), c, out);
      return;
  }
}
