#include "sqlclient/esql/esql_types.h"

#include <climits>
#include <cstring>

namespace {

enum SizeRule : uint8_t {
  SIZE_FIXED,        // `size` bytes
  SIZE_LENGTH,       // the given length
  SIZE_LENGTH_NUL,   // the given length and a terminator
  SIZE_LENGTH_BYTE,  // the length's low byte and a terminator
};

// How a NULL value shows in a variable.
enum NullForm : uint8_t {
  NULL_NEVER,
  NULL_FIRST_BYTE,  // the first byte is NUL
  NULL_SHORT,       // -32768
  NULL_LONG,        // -2147483648
  NULL_ALL_FF,      // every byte 0xFF
  NULL_DECIMAL,     // the decimal's sign is -1
  NULL_QUALIFIED,   // the sign of the decimal after the qualifier is -1
  NULL_LOCATOR,     // the large-object locator's indicator is -1
};

struct TypeRow {
  int16_t code;
  int16_t mapped;  // SQL rows: the default host type; host rows: the SQL type
  SizeRule rule;
  uint8_t size;
  uint8_t align;
  bool character;
  NullForm null_form;
  const char *name;
};

// The one table of SQL and host types, in code order within each range.
const TypeRow kSqlTypes[] = {
    {0, 100, SIZE_LENGTH_NUL, 0, 1, true, NULL_FIRST_BYTE, "char"},
    {1, 101, SIZE_FIXED, 2, 2, false, NULL_SHORT, "smallint"},
    {2, 103, SIZE_FIXED, 4, 4, false, NULL_LONG, "integer"},
    {3, 105, SIZE_FIXED, 8, 4, false, NULL_ALL_FF, "float"},
    {4, 104, SIZE_FIXED, 4, 4, false, NULL_ALL_FF, "smallfloat"},
    {5, 107, SIZE_FIXED, 22, 2, false, NULL_DECIMAL, "decimal"},
    {6, 103, SIZE_FIXED, 4, 4, false, NULL_LONG, "serial"},
    {7, 110, SIZE_FIXED, 4, 4, false, NULL_LONG, "date"},
    {8, 111, SIZE_FIXED, 22, 2, false, NULL_DECIMAL, "money"},
    {9, -1, SIZE_FIXED, 0, 1, false, NULL_NEVER, ""},
    {10, 112, SIZE_FIXED, 24, 2, false, NULL_QUALIFIED, "datetime"},
    {11, 113, SIZE_FIXED, 64, 4, false, NULL_LOCATOR, "byte"},
    {12, 113, SIZE_FIXED, 64, 4, false, NULL_LOCATOR, "text"},
    {13, 114, SIZE_LENGTH_BYTE, 0, 1, true, NULL_FIRST_BYTE, "varchar"},
    {14, 115, SIZE_FIXED, 24, 2, false, NULL_QUALIFIED, "interval"},
    {15, 100, SIZE_LENGTH_NUL, 0, 1, true, NULL_FIRST_BYTE, "nchar"},
    {16, 114, SIZE_LENGTH_BYTE, 0, 1, true, NULL_FIRST_BYTE, "nvarchar"},
};
const TypeRow kHostTypes[] = {
    {100, 0, SIZE_LENGTH_NUL, 0, 1, true, NULL_FIRST_BYTE, ""},
    {101, 1, SIZE_FIXED, 2, 2, false, NULL_SHORT, ""},
    {102, 2, SIZE_FIXED, 4, 4, false, NULL_LONG, ""},
    {103, 2, SIZE_FIXED, 4, 4, false, NULL_LONG, ""},
    {104, 4, SIZE_FIXED, 4, 4, false, NULL_ALL_FF, ""},
    {105, 3, SIZE_FIXED, 8, 4, false, NULL_ALL_FF, ""},
    {106, -1, SIZE_FIXED, 0, 1, false, NULL_NEVER, ""},
    {107, 5, SIZE_FIXED, 22, 2, false, NULL_DECIMAL, ""},
    {108, 0, SIZE_LENGTH, 0, 1, true, NULL_FIRST_BYTE, ""},
    {109, 0, SIZE_LENGTH_NUL, 0, 1, true, NULL_FIRST_BYTE, ""},
    {110, 7, SIZE_FIXED, 4, 4, false, NULL_LONG, ""},
    {111, 8, SIZE_FIXED, 22, 2, false, NULL_DECIMAL, ""},
    {112, 10, SIZE_FIXED, 24, 2, false, NULL_QUALIFIED, ""},
    {113, 11, SIZE_FIXED, 64, 4, false, NULL_LOCATOR, ""},
    {114, 13, SIZE_LENGTH_BYTE, 0, 1, true, NULL_FIRST_BYTE, ""},
    {115, 14, SIZE_FIXED, 24, 2, false, NULL_QUALIFIED, ""},
    {116, 11, SIZE_LENGTH_NUL, 0, 4, true, NULL_FIRST_BYTE, ""},
};
constexpr int kSqlCount = sizeof kSqlTypes / sizeof kSqlTypes[0];
constexpr int kHostCount = sizeof kHostTypes / sizeof kHostTypes[0];

// Offsets of the NULL marks: a decimal's sign follows its exponent, a
// qualified value's decimal follows its 16-bit qualifier, and a locator's
// indicator follows its kind and four per-kind words (three of them
// pointer-sized).
constexpr int kDecimalSignOffset = 2;
constexpr int kQualifiedSignOffset = 4;
constexpr int kLocatorIndicatorOffset = 36;

const TypeRow *row_of(int type) {
  if (type >= 0 && type < kSqlCount) return &kSqlTypes[type];
  if (type >= HOST_CHAR && type < HOST_CHAR + kHostCount) return &kHostTypes[type - HOST_CHAR];
  return nullptr;
}

int16_t read_i16(const void *variable, int offset) {
  int16_t value;
  std::memcpy(&value, static_cast<const char *>(variable) + offset, sizeof value);
  return value;
}

int32_t read_i32(const void *variable, int offset) {
  int32_t value;
  std::memcpy(&value, static_cast<const char *>(variable) + offset, sizeof value);
  return value;
}

bool all_ff(const void *variable, int size) {
  const auto *bytes = static_cast<const unsigned char *>(variable);
  for (int i = 0; i < size; ++i)
    if (bytes[i] != 0xFF) return false;
  return true;
}

}  // namespace

int esql_host_size(int type, int length) {
  const TypeRow *row = row_of(type);
  if (row == nullptr) return 0;
  switch (row->rule) {
    case SIZE_FIXED:
      return row->size;
    case SIZE_LENGTH:
      return length;
    case SIZE_LENGTH_NUL:
      return length + 1;
    case SIZE_LENGTH_BYTE:
      return (length & 0xFF) + 1;
  }
  return 0;
}

int esql_sql_type_of_host(int type) {
  if (type >= 0 && type < kSqlCount) return type;
  const TypeRow *row = row_of(type);
  return row != nullptr ? row->mapped : -1;
}

int esql_host_type_of_sql(int type) {
  if (type == HOST_INT) return HOST_LONG;
  if (type >= 0 && type < kSqlCount) return kSqlTypes[type].mapped;
  return type;
}

const char *esql_type_name(int type) {
  return type >= 0 && type < kSqlCount ? kSqlTypes[type].name : "";
}

int esql_host_align(int offset, int type) {
  const TypeRow *row = row_of(type);
  const int align = row != nullptr ? row->align : 1;
  return (offset + align - 1) / align * align;
}

int esql_is_char_type(int type) {
  const TypeRow *row = row_of(type);
  return row != nullptr && row->character;
}

int esql_host_is_null(int type, const void *variable) {
  const TypeRow *row = row_of(type);
  if (row == nullptr || variable == nullptr) return 0;
  switch (row->null_form) {
    case NULL_NEVER:
      return 0;
    case NULL_FIRST_BYTE:
      return *static_cast<const char *>(variable) == '\0';
    case NULL_SHORT:
      return read_i16(variable, 0) == SHRT_MIN;
    case NULL_LONG:
      return read_i32(variable, 0) == INT_MIN;
    case NULL_ALL_FF:
      return all_ff(variable, row->size);
    case NULL_DECIMAL:
      return read_i16(variable, kDecimalSignOffset) == -1;
    case NULL_QUALIFIED:
      return read_i16(variable, kQualifiedSignOffset) == -1;
    case NULL_LOCATOR:
      return read_i32(variable, kLocatorIndicatorOffset) == -1;
  }
  return 0;
}
