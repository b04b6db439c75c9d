// An SqlValue into the stored (wire) form of a column type, with the NULL
// pattern of each type and the NOT NULL rule.
#include <cmath>
#include <cstring>

#include "locale/context.h"
#include "locale/mbwide.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_convert.h"
#include "sqlclient/values/sqlval_field.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// Turns one client value into the bytes a column of a given type stores, or into that type's NULL
// pattern. sqlval_value_to_stored drives the work: it settles NULL input itself and passes other
// values through a switch to a converter for the type family. Converters write straight into the
// caller's buffer and may flag that the converted value itself counts as NULL, which the driver
// then checks against NOT NULL. The integer and float readers report failure through a shared
// status, so that status is cleared before conversion starts.
enum { VARCHAR_MAX = 255, FLOAT_BYTES = 4, DOUBLE_BYTES = 8 };
constexpr double SMALLFLOAT_MAX = 3.4028235e38;
constexpr double SMALLFLOAT_MIN = 1.1754944e-38;

bool is_text(int type) {
  return type == SQL_TYPE_CHAR || type == SQL_TYPE_VARCHAR || type == SQL_TYPE_NCHAR ||
         type == SQL_TYPE_NVARCHAR;
}

bool is_blob(int type) { return type == SQL_TYPE_BYTE || type == SQL_TYPE_TEXT; }

// Stores the high byte first whatever the host's byte order. The shift is unsigned, so a negative
// value keeps its bit pattern: -32768 becomes 0x80 0x00.
void put_smallint(int32_t v, uint8_t *out) {
  out[0] = uint8_t(uint32_t(v) >> 8);
  out[1] = uint8_t(v);
}

// The buffer must hold the full stored size of the type. n is a byte count for CHAR and the word
// the stored size is computed from for decimals and date-times; the other types ignore it.
void write_null(uint8_t *out, int target, int n) {
  switch (target) {
    case SQL_TYPE_SMALLINT:
      put_smallint(INT16_MIN, out);
      break;
    case SQL_TYPE_INTEGER:
    case SQL_TYPE_SERIAL:
    case SQL_TYPE_DATE:
      cli_put_u32_be(INT32_MIN, out);
      break;
    case SQL_TYPE_SMALLFLOAT:
    case SQL_TYPE_FLOAT:
      memset(out, 0xff, target == SQL_TYPE_FLOAT ? DOUBLE_BYTES : FLOAT_BYTES);
      break;
    case SQL_TYPE_DECIMAL:
    case SQL_TYPE_MONEY:
    case SQL_TYPE_DATETIME:
    case SQL_TYPE_INTERVAL:
      memset(out, 0, size_t(sqlval_decimal_stored_size(n)));
      break;
    case SQL_TYPE_CHAR:
    case SQL_TYPE_NCHAR:
      // The zero first byte is what tells a NULL CHAR from a blank one. Both writes hang on the
      // test, so a zero-width column gets nothing.
      if (n > 0) out[0] = 0, memset(out + 1, ' ', size_t(n - 1));
      break;
    case SQL_TYPE_VARCHAR:
    case SQL_TYPE_NVARCHAR:
      // Length 1 with a zero byte, because length 0 already stands for an empty VARCHAR.
      out[0] = 1, out[1] = 0;
      break;
    case SQL_TYPE_BYTE:
    case SQL_TYPE_TEXT: {
      CliBlobHeader blob;
      sqlval_null_blob(&blob);
      cli_pack_header(&blob, out);
      break;
    }
    default:
      break;
  }
}

// In a multi-byte locale, a character cut by the end of the copy becomes
// blanks.
void blank_cut_character(char *text, int copied) {
  // The walk starts at the first byte because a trailing byte cannot be judged alone. With two
  // one-byte characters and the first 2 bytes of a 3-byte one copied, it stops at offset 2 and
  // blanks bytes 2 and 3; the copied length stays 4.
  LocaleContext *ctx = sqlval_client_locale();
  if (!ctx || ctx->single_byte) return;
  for (int at = 0; at < copied;) {
    const int32_t bytes = gl_mblen(ctx, text + at, copied - at);
    if (bytes <= 0) {
      memset(text + at, ' ', size_t(copied - at));
      return;
    }
    at += bytes;
  }
}

int trimmed_length(const SqlValue *value) {
  int n = value->text_length;
  while (n > 0 && value->text[n - 1] == ' ') --n;
  return n;
}

// A text into `n` bytes, blank-padded when `pad`; the copied length, or
// -1279 in strict mode for a text too long.
int copy_text(const SqlValue *value, char *out, int n, bool pad) {
  const ValueContext *vc = sqlval_context();
  const int length = value->text ? value->text_length : 0;
  // Trailing blanks do not make a text too long: "abc" plus two blanks goes into 3 bytes even in
  // strict mode, "abcd" does not. Outside strict mode the text is cut.
  if (vc->strict_char && length > n && trimmed_length(value) > n) return SQLVAL_ERR_CHAR_TOO_LONG;
  const int copied = length < n ? length : n;
  if (copied > 0) memcpy(out, value->text, size_t(copied));
  if (pad) memset(out + copied, ' ', size_t(n - copied));
  blank_cut_character(out, copied);
  return copied;
}

// A field of width 0 would be written without limit: an empty column
// takes nothing.
int to_field(const SqlValue *value, char *field, int n) {
  return n > 0 ? sqlval_value_to_field(value, field, n, 1) : 0;
}

int to_char(const SqlValue *value, uint8_t *out, int n, bool *counts_null) {
  char *field = reinterpret_cast<char *>(out);
  if (!is_text(value->type & 0xff)) return to_field(value, field, n);
  *counts_null = value->text_length == 0;
  // An empty text counts as NULL here, yet it is written as blanks and not as the NULL pattern;
  // the flag serves only the NOT NULL check.
  const int copied = copy_text(value, field, n, true);
  return copied < 0 ? copied : 0;
}

int to_varchar(const SqlValue *value, uint8_t *out, int n, bool *counts_null) {
  // Only the low 8 bits are the maximum length, so 2580 (0x0A14) allows 20 bytes. This also keeps
  // the length within the one byte that holds it.
  n &= VARCHAR_MAX;
  char *field = reinterpret_cast<char *>(out + 1);
  // Length 1 without a text pointer mirrors the stored NULL. A text of length 0 is not caught
  // here: it is stored with length byte 0 and passes NOT NULL, unlike in to_char.
  if (value->text_length == 1 && !value->text) {
    *counts_null = true;
    write_null(out, SQL_TYPE_VARCHAR, n);
    return 0;
  }
  int kept = 0;
  if (is_text(value->type & 0xff)) {
    kept = copy_text(value, field, n, false);
    if (kept < 0) return kept;
  } else {
    const int error = to_field(value, field, n);
    if (error) return error;
    // The scan runs back from byte n, so it relies on the field writer having filled the whole
    // width with blanks.
    for (kept = n; kept > 0 && field[kept - 1] == ' ';) --kept;
  }
  out[0] = uint8_t(kept);
  return 0;
}

int to_float(const SqlValue *value, uint8_t *out, int target, bool *counts_null) {
  int null_flag = 0;
  const double v = sqlval_value_to_double_or_null(value, &null_flag);
  // The reader returns a plain double, so a failure shows only in the status.
  if (sqlval_status()) return sqlval_status();
  *counts_null = null_flag;
  if (target == SQL_TYPE_FLOAT) {
    cli_put_double_or_null(v, null_flag, out);
    return 0;
  }
  const double magnitude = std::fabs(v);
  // Zero is let through by name, as it lies below the smallest magnitude. 1e39 and 1e-40 are both
  // refused rather than stored as infinity or with lost digits.
  if (!null_flag && magnitude != 0 && (magnitude > SMALLFLOAT_MAX || magnitude < SMALLFLOAT_MIN))
    return SQLVAL_ERR_SMALLFLOAT_RANGE;
  cli_put_float_or_null(v, null_flag, out);
  return 0;
}

int to_decimal(const SqlValue *value, uint8_t *out, int target, int n, bool *counts_null) {
  SqlDecimal d;
  const int error = target == SQL_TYPE_MONEY ? sqlval_value_to_money(value, &d)
                                             : sqlval_value_to_decimal(value, &d);
  if (error) return error;
  *counts_null = d.sign == -1;
  // The fit comes before the store, so a value refused here leaves the buffer untouched. A NULL
  // decimal, marked by sign -1, has no digits to fit and skips it.
  if (!*counts_null && sqlval_decimal_fit(&d, n) != 0) return SQLVAL_ERR_PRECISION;
  sqlval_decimal_to_stored(&d, out, sqlval_decimal_stored_size(n));
  return 0;
}

int to_temporal(const SqlValue *value, uint8_t *out, int target, int n, bool *counts_null) {
  SqlDateTime record;
  // Both readers fill the same record, the interval one through a cast, so this depends on the two
  // structures sharing their layout. n serves twice: as the qualifier for reading and as the
  // source of the stored size.
  const int error = target == SQL_TYPE_DATETIME
                        ? sqlval_value_to_datetime(value, &record, SqlQualifier(n))
                        : sqlval_value_to_interval(value, reinterpret_cast<SqlInterval *>(&record),
                                                   SqlQualifier(n));
  if (error) return error;
  *counts_null = record.value.sign == -1;
  sqlval_decimal_to_stored(&record.value, out, sqlval_decimal_stored_size(n));
  return 0;
}

// An integer target: its reader's NULL counts as NULL.
int to_integer(const SqlValue *value, uint8_t *out, int target, bool *counts_null) {
  // The smallest value of each width is reserved for NULL, so a NULL from the reader is written as
  // the very bytes write_null gives.
  if (target == SQL_TYPE_SMALLINT) {
    const int32_t v = sqlval_value_to_smallint(value);
    if (sqlval_status()) return sqlval_status();
    *counts_null = v == INT16_MIN;
    put_smallint(v, out);
    return 0;
  }
  const int32_t v =
      target == SQL_TYPE_DATE ? sqlval_value_to_date(value) : sqlval_value_to_int(value);
  if (sqlval_status()) return sqlval_status();
  *counts_null = v == INT32_MIN;
  cli_put_u32_be(v, out);
  return 0;
}

int write_value(const SqlValue *value, uint8_t *out, int target, int n, bool *counts_null) {
  switch (target) {
    case SQL_TYPE_CHAR:
    case SQL_TYPE_NCHAR:
      return to_char(value, out, n, counts_null);
    case SQL_TYPE_VARCHAR:
    case SQL_TYPE_NVARCHAR:
      return to_varchar(value, out, n, counts_null);
    case SQL_TYPE_SMALLINT:
    case SQL_TYPE_INTEGER:
    case SQL_TYPE_SERIAL:
    case SQL_TYPE_DATE:
      return to_integer(value, out, target, counts_null);
    case SQL_TYPE_FLOAT:
    case SQL_TYPE_SMALLFLOAT:
      return to_float(value, out, target, counts_null);
    case SQL_TYPE_DECIMAL:
    case SQL_TYPE_MONEY:
      return to_decimal(value, out, target, n, counts_null);
    case SQL_TYPE_DATETIME:
    case SQL_TYPE_INTERVAL:
      return to_temporal(value, out, target, n, counts_null);
    case SQL_TYPE_BYTE:
    case SQL_TYPE_TEXT:
      cli_pack_header(&value->blob, out);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

void sqlval_null_blob(CliBlobHeader *blob) {
  memset(blob, 0, sizeof *blob);
  blob->shorts[3] = 1;  // the NULL flag
}

int sqlval_value_to_stored(const SqlValue *value, uint8_t *out, int type_word, int n) {
  if (!sqlval_context()) return SQLVAL_NO_CONTEXT;
  // A negative length would become a huge size_t in the memset calls below.
  if (n < 0) n = 0;
  sqlval_set_status(0);
  const int target = type_word & 0xff;
  const bool not_null = type_word & SQLVAL_NOT_NULL_FLAG;
  // A NULL is settled before the blob check, so it may go into a column of an unrelated type.
  if (value->indicator < 0) {
    if (not_null) return SQLVAL_ERR_NULL_NOT_ALLOWED;
    write_null(out, target, n);
    return 0;
  }
  // Either both sides are blobs or neither is; BYTE into TEXT passes.
  if (is_blob(target) != is_blob(value->type & 0xff)) return SQLVAL_ERR_BLOB_MIX;
  bool counts_null = false;
  const int error = write_value(value, out, target, n, &counts_null);
  if (error) return error;
  // Whether the value counts as NULL is known only after conversion, so on this error the buffer
  // may already hold converted bytes.
  return counts_null && not_null ? SQLVAL_ERR_NULL_NOT_ALLOWED : 0;
}
