// The cursor's parameters: binding by value type, and the data sent at
// execution for long values in memory and in files.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "db/db_datetime.h"
#include "db/odbc_connection.h"
#include "db/odbc_cursor.h"
#include "db/odbc_cursor_impl.h"
#include "db/odbc_table.h"
#include "foundation/memory.h"

namespace {

// Turns the values given to the cursor into parameter records and registers them with the driver.
// BindParameter empties a slot, has FillParameter choose the C type, SQL type and sizes, then
// passes the driver addresses that it reads again at execution, so the records and the caller's
// values must stay in place until then. Long values and files are instead marked SQL_DATA_AT_EXEC,
// and SendParameterData delivers them when the driver asks. Allocated blocks are tracked by two
// ownership flags in the record, which decide what is freed before a slot is used again.
enum {
  TYPE_TEXT = 1,
  TYPE_SHORT = 2,
  TYPE_LONG = 3,
  TYPE_FLOAT = 4,
  TYPE_DOUBLE = 5,
  TYPE_DATE = 7,
  TYPE_BINARY = 9,
  TYPE_LONG_TEXT = 10,
  TYPE_BINARY_FILE = 11,
  TYPE_TEXT_FILE = 12,
  TYPE_TIMESTAMP = 15,
  TYPE_TIME = 21,
};

struct ScalarBinding {
  int16_t value_type;
  int16_t c_type;
  int16_t sql_type;
  int16_t column_size;
  int16_t bytes;
};

// These types are bound straight onto the caller's memory without a copy. A float is read as 4
// bytes but declared to the database as a double.
const ScalarBinding scalar_bindings[] = {
    {TYPE_SHORT, SQL_C_SHORT, SQL_SMALLINT, 5, 2},
    {TYPE_LONG, SQL_C_LONG, SQL_INTEGER, 10, 4},
    {TYPE_FLOAT, SQL_C_FLOAT, SQL_DOUBLE, 15, 4},
    {TYPE_DOUBLE, SQL_C_DOUBLE, SQL_DOUBLE, 15, 8},
};

// Frees what the flags mark as owned, since value and long_source may also point at the caller's
// data. The file name is left alone: it has no flag and is freed by FillFileParameter or
// FreeParameters.
void release_parameter(OdbcParameter *p) {
  if (p->owns_value) mem_free_and_null(&p->value);
  if (p->owns_long_buffer) mem_free_and_null(&p->long_source);
  p->owns_value = p->owns_long_buffer = 0;
}

// A date, time or timestamp structure of the serial, in a new block.
void *datetime_structure(int16_t type, double serial) {
  DbDateTime t{};
  db_serial_to_datetime(serial, &t);
  if (type == TYPE_DATE) {
    SqlDate d = {t.year, static_cast<SQLUSMALLINT>(t.month), static_cast<SQLUSMALLINT>(t.day)};
    void *block = nullptr;
    return mem_dup_block(&d, &block, sizeof d) ? block : nullptr;
  }
  if (type == TYPE_TIME) {
    SqlTime d = {static_cast<SQLUSMALLINT>(t.hour), static_cast<SQLUSMALLINT>(t.minute),
                 static_cast<SQLUSMALLINT>(t.second)};
    void *block = nullptr;
    return mem_dup_block(&d, &block, sizeof d) ? block : nullptr;
  }
  // ODBC counts the fraction in billionths of a second, so a fraction of 50000 becomes
  // 500,000,000, half a second.
  SqlTimestamp d = {t.year,
                    static_cast<SQLUSMALLINT>(t.month),
                    static_cast<SQLUSMALLINT>(t.day),
                    static_cast<SQLUSMALLINT>(t.hour),
                    static_cast<SQLUSMALLINT>(t.minute),
                    static_cast<SQLUSMALLINT>(t.second),
                    static_cast<uint32_t>(t.fraction) * 10000u};
  void *block = nullptr;
  return mem_dup_block(&d, &block, sizeof d) ? block : nullptr;
}

}  // namespace

void OdbcCursor::FreeParameters() {
  for (int i = 0; i < parameter_count_; i++) {
    release_parameter(&parameters_[i]);
    mem_free_and_null(&parameters_[i].file_name);
  }
  mem_free_and_null(&parameters_);
  // With the count at zero, BindParameter refuses each index instead of reaching into the freed
  // array.
  parameter_count_ = 0;
}

// Reads the file once just to count its bytes, because the size has to be declared at binding. The
// contents are not kept: SendFile opens the file again at execution and reuses the buffer
// allocated here.
int16_t OdbcCursor::FillFileParameter(OdbcParameter *p, const char *name) {
  if (EnsureLongFile() != 0) return -1;
  if (name == nullptr || !long_file_->Exists(name) || !long_file_->Open(name, 0, 0)) {
    SetOdbcStatus(ODBC_CURSOR_FILE_CLOSED);
    return -1;
  }
  p->long_source = mem_alloc_raw(kOdbcPiece);
  if (p->long_source == nullptr) {
    long_file_->Close();
    SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
    return -1;
  }
  // Set before the steps that can still fail, so that release_parameter frees the buffer after an
  // early return.
  p->owns_long_buffer = 1;
  SQLLEN total = 0;
  for (int32_t n; (n = long_file_->Read(p->long_source, kOdbcPiece)) > 0;) total += n;
  long_file_->Close();
  char *copy = db_strdup(name);
  if (copy == nullptr) {
    SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
    return -1;
  }
  // A name from an earlier binding of this slot may still be here. It is replaced only once the
  // new copy exists.
  mem_free_and_null(&p->file_name);
  p->file_name = copy;
  p->long_length = total;
  p->column_size = static_cast<SQLULEN>(total);
  p->buffer_length = total;
  p->indicator = SQL_DATA_AT_EXEC;
  return 0;
}

// On a UTF-8 connection, replaces the text with a converted copy and marks it as owned; otherwise
// the caller's pointer stays and nothing is owned. False means that the copy could not be made.
bool OdbcCursor::InConnectionSet(OdbcParameter *p, void **text, int16_t *owned) {
  if (!Odbc()->Utf8()) return true;
  char *copy = odbc_utf8_copy(static_cast<const char *>(*text));
  if (copy == nullptr) {
    SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
    return false;
  }
  *text = copy;
  *owned = 1;
  // The copy can be longer than the source: an "é" of one byte becomes two. The size taken from
  // the caller's length is therefore replaced; short texts are measured by FillParameter after
  // this call.
  if (p->value_type == TYPE_LONG_TEXT) p->column_size = std::strlen(copy);
  return true;
}

// Rebinds a large whole double as a 64-bit integer, so that no digits are lost. 1234567890123456
// has 16 digits and is converted, while 1e14 or a value with a fraction stays a double. True also
// covers the values left as they were; false means no memory.
bool OdbcCursor::AsWholeNumber(OdbcParameter *p) {
  // Below 10^15 the driver's 15 digits are exact; 2^63 has no integer.
  constexpr double kDigitsExact = 1e15, kPast = 9223372036854775808.0;
  double v = 0;
  std::memcpy(&v, p->value, sizeof v);
  // NaN passes the range tests but differs from its own truncation, so it returns here too and
  // never reaches the cast. Infinities are caught by the range tests.
  if (std::fabs(v) < kDigitsExact || v < -kPast || v >= kPast || v != std::trunc(v)) return true;
  auto *whole = static_cast<int64_t *>(mem_alloc_zero_quiet(sizeof(int64_t)));
  if (whole == nullptr) {
    SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
    return false;
  }
  *whole = static_cast<int64_t>(v);
  p->value = whole;
  p->owns_value = 1;
  // The largest 64-bit integer, 9223372036854775807, has 19 digits.
  p->c_type = SQL_C_SBIGINT, p->sql_type = SQL_BIGINT, p->column_size = 19;
  p->buffer_length = p->indicator = sizeof *whole;
  return true;
}

// Fills everything the driver is told about the value, where a length of -1 stands for null.
// Scalars are settled by the table, the rest by the switch. On failure the status is already set
// and -1 is returned.
int16_t OdbcCursor::FillParameter(OdbcParameter *p, int16_t type, void *data, int32_t size,
                                  int32_t length, int16_t scale) {
  bool null = length == -1;
  p->value = data;
  p->decimal_digits = 0;
  p->buffer_length = null ? size : 0;
  p->indicator = null ? SQL_NULL_DATA : 0;
  for (const ScalarBinding &b : scalar_bindings) {
    if (b.value_type != type) continue;
    p->c_type = b.c_type, p->sql_type = b.sql_type, p->column_size = b.column_size;
    if (!null) p->buffer_length = p->indicator = b.bytes;
    // The condition groups as (null || not double || AsWholeNumber) ? 0 : -1. The order matters: a
    // null value returns before AsWholeNumber would read its data.
    return null || type != TYPE_DOUBLE || AsWholeNumber(p) ? 0 : -1;
  }
  switch (type) {
    case TYPE_TEXT:
      p->c_type = SQL_C_CHAR, p->sql_type = SQL_CHAR, p->column_size = 255;
      if (!null && !InConnectionSet(p, &p->value, &p->owns_value)) return -1;
      if (!null) {
        // Measured after the conversion, so the count is in the bytes the driver will read. A text
        // of 300 bytes gets column size 300 and buffer length 301, with its terminator.
        size_t text_length = std::strlen(static_cast<const char *>(p->value));
        // Longer texts are declared at their length, so none is cut.
        if (text_length > 255) p->column_size = text_length;
        p->buffer_length = static_cast<SQLLEN>(text_length + 1);
        p->indicator = SQL_NTS;
      }
      return 0;
    case TYPE_DATE:
    case TYPE_TIME:
    case TYPE_TIMESTAMP: {
      p->c_type = type == TYPE_DATE ? SQL_C_DATE : type == TYPE_TIME ? SQL_C_TIME : SQL_C_TIMESTAMP;
      p->sql_type = type == TYPE_DATE ? SQL_DATE : type == TYPE_TIME ? SQL_TIME : SQL_TIMESTAMP;
      // The sizes are the lengths of the written forms: 10 for yyyy-mm-dd, 8 for hh:mm:ss and 19
      // for both with a space. A scale of 3 adds the point and three digits, giving 23.
      p->column_size = type == TYPE_DATE ? 10 : type == TYPE_TIME ? 8 : scale ? scale + 20 : 19;
      if (type == TYPE_TIMESTAMP) p->decimal_digits = scale;
      if (null) return 0;
      double serial = 0;
      // The serial is read only after the null test, as a null value need not have data behind it.
      std::memcpy(&serial, data, sizeof serial);
      p->value = datetime_structure(type, serial);
      if (p->value == nullptr) {
        SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
        return -1;
      }
      p->owns_value = 1;
      return 0;
    }
    case TYPE_BINARY:
    case TYPE_LONG_TEXT:
      p->c_type = type == TYPE_BINARY ? SQL_C_BINARY : SQL_C_CHAR;
      p->sql_type = type == TYPE_BINARY ? SQL_LONGVARBINARY : SQL_LONGVARCHAR;
      p->column_size = static_cast<SQLULEN>(length < 0 ? 0 : length);
      p->buffer_length = length;
      p->indicator = SQL_DATA_AT_EXEC;
      // Just the pointer is kept, so the caller's data must last until SendParameterData has sent
      // it, unless the conversion below replaces it with an owned copy.
      p->long_source = data;
      // For binary data a length of -1 equals SQL_NULL_DATA, so SQLPutData then sends a null. Text
      // is sent up to its terminator.
      p->long_length = type == TYPE_BINARY ? length : SQL_NTS;
      if (type == TYPE_BINARY || data == nullptr) return 0;
      return InConnectionSet(p, &p->long_source, &p->owns_long_buffer) ? 0 : -1;
    case TYPE_BINARY_FILE:
    case TYPE_TEXT_FILE:
      p->c_type = type == TYPE_BINARY_FILE ? SQL_C_BINARY : SQL_C_CHAR;
      p->sql_type = type == TYPE_BINARY_FILE ? SQL_LONGVARBINARY : SQL_LONGVARCHAR;
      // For the file types the data is the file's name, and the size comes from the file, not from
      // the length argument.
      return FillFileParameter(p, static_cast<const char *>(data));
    default:
      SetOdbcStatus(ODBC_CURSOR_BAD_TYPE);
      return -1;
  }
}

// Binds the value at a zero-based index; the driver numbers parameters from 1, so index 0 is its
// parameter 1. Returns -1 when the value is refused here, otherwise the driver's own result.
int16_t OdbcCursor::BindParameter(int32_t index, int16_t type, void *data, int32_t size,
                                  int32_t data_length, int16_t scale, int16_t, int16_t) {
  if (index < 0 || index >= parameter_count_) {
    SetOdbcStatus(ODBC_CURSOR_BAD_PARAMETER);
    return -1;
  }
  // Binding index 0 drops the statement's earlier bindings, so a new set must start with it.
  // Starting elsewhere leaves the old ones in force, and binding 0 last would drop the others.
  if (index == 0 && open_) odbc_functions.SQLFreeStmt(hstmt_, SQL_RESET_PARAMS);
  OdbcParameter *p = &parameters_[index];
  release_parameter(p);
  p->value_type = type;
  p->number = static_cast<int16_t>(index + 1);
  if (FillParameter(p, type, data, size, data_length, scale) != 0) return -1;
  // Data at execution is asked for by the parameter's index.
  if (p->indicator == SQL_DATA_AT_EXEC) p->value = reinterpret_cast<SQLPOINTER>(SQLLEN{index});
  SQLRETURN result = odbc_functions.SQLBindParameter(
      hstmt_, static_cast<SQLUSMALLINT>(p->number), SQL_PARAM_INPUT, p->c_type, p->sql_type,
      p->column_size, p->decimal_digits, p->value, p->buffer_length, &p->indicator);
  p->bound = 1;
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

// Sends the file in pieces; false when it will not open or a put fails.
bool OdbcCursor::SendFile(OdbcParameter *p) {
  // Opening a file that is gone would make it: it must still be there.
  if (long_file_ == nullptr || !long_file_->Exists(p->file_name) ||
      !long_file_->Open(p->file_name, p->value_type == TYPE_TEXT_FILE, 0)) {
    return false;
  }
  // An empty file counts as sent, although the loop then makes no SQLPutData call.
  bool sent = true;
  int32_t n = 0;
  while (sent && (n = long_file_->Read(p->long_source, kOdbcPiece)) > 0) {
    sent = odbc_succeeded(odbc_functions.SQLPutData(hstmt_, p->long_source, n));
  }
  // A failed read ends the loop just as the end of the file does; only the sign of the count tells
  // them apart.
  if (n < 0) sent = false;
  long_file_->Close();
  return sent;
}

// Answers the driver's requests for data after an execution that needs it. Each SQLParamData call
// closes the parameter before it and names the next, and the last one gives the result of the
// execution itself. `reported` is set when a failure has already put its status in place, and is
// otherwise left untouched.
SQLRETURN OdbcCursor::SendParameterData(bool *reported) {
  SQLPOINTER token = nullptr;
  SQLRETURN result;
  while ((result = odbc_functions.SQLParamData(hstmt_, &token)) == SQL_NEED_DATA) {
    // The token is the pointer BindParameter registered, which holds the index itself and no
    // address: the second parameter comes back as 1.
    auto index = reinterpret_cast<SQLLEN>(token);
    if (index < 0 || index >= parameter_count_) break;
    OdbcParameter *p = &parameters_[index];
    bool file = p->value_type == TYPE_BINARY_FILE || p->value_type == TYPE_TEXT_FILE;
    bool sent =
        file ? SendFile(p)
             : odbc_succeeded(odbc_functions.SQLPutData(hstmt_, p->long_source, p->long_length));
    if (sent) continue;
    // Diagnostics first: the cancel clears them.
    SetOdbcStatus(file ? ODBC_CURSOR_FILE_CLOSED : ODBC_STATUS_DIAGNOSTICS);
    odbc_functions.SQLCancel(hstmt_);
    *reported = true;
    return -1;
  }
  return result;
}
