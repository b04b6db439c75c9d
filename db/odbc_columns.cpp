// The cursor's result columns: describing them, the column questions,
// binding them to the caller's buffers, and the catalog results.
#include <cstring>

#include "db/odbc_connection.h"
#include "db/odbc_cursor.h"
#include "db/odbc_cursor_impl.h"
#include "db/odbc_table.h"
#include "foundation/text_encoding.h"

namespace {

// Lists the types without a scale, so a type unknown here keeps the scale the driver gave.
// SQL_TIMESTAMP is not listed and keeps its own too.
bool type_has_scale(int16_t type) {
  static const int16_t without[] = {SQL_CHAR,          SQL_VARCHAR, SQL_LONGVARCHAR, SQL_REAL,
                                    SQL_FLOAT,         SQL_DOUBLE,  SQL_BINARY,      SQL_VARBINARY,
                                    SQL_LONGVARBINARY, SQL_DATE,    SQL_TIME};
  for (int16_t t : without)
    if (t == type) return false;
  return true;
}

// Chooses the columns with radix 10, floating types included; others, such as dates, stay at -1.
bool type_is_decimal(int16_t type) {
  static const int16_t decimal[] = {SQL_DECIMAL, SQL_NUMERIC, SQL_INTEGER, SQL_SMALLINT, SQL_FLOAT,
                                    SQL_REAL,    SQL_DOUBLE,  SQL_BIGINT,  SQL_TINYINT};
  for (int16_t t : decimal)
    if (t == type) return true;
  return false;
}

// How a value is fetched for one of the caller's type codes, which are neither SQL nor C type
// numbers: 7 is a date here, but SQL_REAL as an SQL type.
struct BufferPlan {
  int16_t value_type;
  int32_t size;  // 0: the column's length + 1
  int16_t c_type;
  int16_t state;
};

// Found by value_type, so the order is free. Fixed sizes must match what the driver writes for the
// C type, such as 16 bytes for SqlTimestamp; 4096 is the buffer of a piecewise column.
const BufferPlan buffer_plans[] = {
    {1, 0, SQL_C_CHAR, ODBC_COLUMN_BOUND},           {2, 2, SQL_C_SHORT, ODBC_COLUMN_BOUND},
    {3, 4, SQL_C_LONG, ODBC_COLUMN_BOUND},           {4, 4, SQL_C_FLOAT, ODBC_COLUMN_BOUND},
    {5, 8, SQL_C_DOUBLE, ODBC_COLUMN_BOUND},         {7, 6, SQL_C_DATE, ODBC_COLUMN_BOUND},
    {21, 6, SQL_C_TIME, ODBC_COLUMN_BOUND},          {15, 16, SQL_C_TIMESTAMP, ODBC_COLUMN_BOUND},
    {9, 4096, SQL_C_BINARY, ODBC_COLUMN_PIECEWISE},  {10, 4096, SQL_C_CHAR, ODBC_COLUMN_PIECEWISE},
    {11, 4096, SQL_C_BINARY, ODBC_COLUMN_PIECEWISE}, {12, 4096, SQL_C_CHAR, ODBC_COLUMN_PIECEWISE},
};

// ODBC declares its input texts without const, though the catalog calls only read them.
SQLCHAR *catalog_text(const char *text) {
  return reinterpret_cast<SQLCHAR *>(const_cast<char *>(text));
}

SQLSMALLINT catalog_length(const char *text) { return text == nullptr ? 0 : SQL_NTS; }

}  // namespace

void OdbcCursor::FreeColumns() {
  // Must come first: it walks columns_ to free the block arrays and binds the driver back to the
  // single buffers.
  EndBlock();
  for (int i = 0; i < column_count_; i++) {
    OdbcColumn *c = &columns_[i];
    mem_free_and_null(&c->buffer);
    mem_free_and_null(&c->file_name);
    // The last block is freed only if the binding asked for it; otherwise it is left alone.
    if (c->free_previous) mem_free_and_null(&c->last_block);
  }
  mem_free_and_null(&columns_);
  column_count_ = 0;
}

// Asks the driver about one column and fills c, which must be zeroed. A call that succeeds with
// information counts as success, and the answer is then 0.
int16_t OdbcCursor::DescribeColumn(OdbcColumn *c, int index) {
  // ODBC numbers columns from 1, so index 0 is column 1.
  c->number = static_cast<int16_t>(index + 1);
  c->radix = -1;
  SQLSMALLINT name_length = 0, type = 0, scale = 0, nullable = 0;
  SQLULEN precision = 0;
  SQLRETURN result = odbc_functions.SQLDescribeCol(
      hstmt_, static_cast<SQLUSMALLINT>(c->number), reinterpret_cast<SQLCHAR *>(c->name),
      sizeof c->name, &name_length, &type, &precision, &scale, &nullable);
  if (!odbc_succeeded(result)) return result;
  c->name[sizeof c->name - 1] = '\0';
  // The name is converted in place, and the returned length places its new end.
  if (Odbc()->Utf8())
    c->name[utf8_to_codes(c->name, static_cast<long>(std::strlen(c->name)))] = '\0';
  c->sql_type = c->reported_type = type;
  c->precision = static_cast<int32_t>(precision);
  c->scale = type_has_scale(type) ? scale : -1;
  c->nullable = nullable != SQL_NO_NULLS;
  // One long column marks the whole result; only Describe clears the mark.
  if (type == SQL_LONGVARCHAR || type == SQL_LONGVARBINARY) has_long_column_ = 1;
  if (type_is_decimal(type)) c->radix = 10;
  SQLLEN length = 0, money = 0;
  odbc_functions.SQLColAttributes(hstmt_, static_cast<SQLUSMALLINT>(c->number), SQL_COLUMN_LENGTH,
                                  nullptr, 0, nullptr, &length);
  c->length = static_cast<int32_t>(length);
  result = odbc_functions.SQLColAttributes(hstmt_, static_cast<SQLUSMALLINT>(c->number),
                                           SQL_COLUMN_MONEY, nullptr, 0, nullptr, &money);
  if (!odbc_succeeded(result)) return result;
  c->money = money != 0;
  // Set last, so a column that failed on the way does not count as described.
  c->state = ODBC_COLUMN_DESCRIBED;
  return 0;
}

// Replaces the column array with that of the current statement. A statement without result columns
// succeeds with a count of 0 and no array.
int16_t OdbcCursor::Describe() {
  FreeColumns();
  has_long_column_ = 0;
  SQLSMALLINT count = 0;
  SQLRETURN result = odbc_functions.SQLNumResultCols(hstmt_, &count);
  if (!odbc_succeeded(result)) return result;
  if (count <= 0) return 0;
  columns_ =
      static_cast<OdbcColumn *>(mem_alloc_zero(static_cast<size_t>(count) * sizeof(OdbcColumn)));
  if (columns_ == nullptr) {
    prepared_ = 0;
    SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
    return -1;
  }
  // Set before the loop, so that FreeColumns reaches the whole array even if a description fails
  // halfway.
  column_count_ = count;
  for (int i = 0; i < count; i++) {
    result = DescribeColumn(&columns_[i], i);
    if (result != 0) {
      // Shuts the column questions off from the partly described array, which stays until the next
      // FreeColumns.
      prepared_ = 0;
      return result;
    }
  }
  return 0;
}

// 0 when the column questions may be answered for the index.
int16_t OdbcCursor::ColumnCheck(int32_t index) {
  // Tested before the range, as a failed Describe can leave columns_ and its count in place.
  if (!prepared_) {
    SetOdbcStatus(ODBC_CURSOR_NOT_PREPARED);
    return -1;
  }
  if (index < 0 || index >= column_count_) {
    SetOdbcStatus(ODBC_CURSOR_BAD_COLUMN);
    return -1;
  }
  SetOdbcStatus(ODBC_STATUS_SUCCESS);
  return 0;
}

// A count of 0 is a valid answer, not an error.
int16_t OdbcCursor::ColumnCount(int16_t *count) {
  if (!prepared_) {
    SetOdbcStatus(ODBC_CURSOR_NOT_PREPARED);
    return -1;
  }
  *count = column_count_;
  SetOdbcStatus(ODBC_STATUS_SUCCESS);
  return 0;
}

// Makes one question method: the check sets the status, and out is written only if the index is
// valid. The expression sees the column as c.
#define ODBC_COLUMN_ANSWER(method, type, expression)     \
  int16_t OdbcCursor::method(int32_t index, type *out) { \
    if (ColumnCheck(index) != 0) return -1;              \
    const OdbcColumn &c = columns_[index];               \
    *out = (expression);                                 \
    return 0;                                            \
  }
// In the two field questions below, a timestamp answers 0 to 12, and other types give -1 for both.
ODBC_COLUMN_ANSWER(ColumnType, int16_t, c.reported_type)
ODBC_COLUMN_ANSWER(ColumnLastField, int16_t, c.reported_type == SQL_TIMESTAMP ? 12 : -1)
ODBC_COLUMN_ANSWER(ColumnFirstField, int16_t, c.reported_type == SQL_TIMESTAMP ? 0 : -1)
ODBC_COLUMN_ANSWER(ColumnIsMoney, int16_t, c.money)
ODBC_COLUMN_ANSWER(ColumnNullable, int16_t, c.nullable)
ODBC_COLUMN_ANSWER(ColumnLength, int32_t, c.length)
ODBC_COLUMN_ANSWER(ColumnPrecision, int32_t, c.precision)
ODBC_COLUMN_ANSWER(ColumnRadix, int16_t, c.radix)
ODBC_COLUMN_ANSWER(ColumnScale, int16_t, c.scale)
#undef ODBC_COLUMN_ANSWER

// No ODBC column is an interval.
int16_t OdbcCursor::ColumnLeadingPrecision(int32_t index, int16_t *digits) {
  if (ColumnCheck(index) != 0) return -1;
  *digits = -1;
  return 0;
}

int16_t OdbcCursor::ColumnName(int32_t index, char *buf, size_t size) {
  // A size of 0 answers 0 even for a bad index, though the check has already set the status.
  if (ColumnCheck(index) != 0 || size == 0) return size == 0 ? 0 : -1;
  // strncpy adds no NUL when the name is too long, so the last byte is set beforehand: with size
  // 8, a name of 10 keeps 7 characters.
  buf[size - 1] = '\0';
  std::strncpy(buf, columns_[index].name, size - 1);
  return 0;
}

// Chooses the plan for type and makes the column's own buffer fit it, reusing the present one
// where it can. The old type must still be in c->value_type, and the caller stores the new one
// afterwards.
int16_t OdbcCursor::SetupColumnBuffer(OdbcColumn *c, int16_t type, SQLSMALLINT *c_type) {
  const BufferPlan *plan = nullptr;
  for (const BufferPlan &p : buffer_plans)
    if (p.value_type == type) plan = &p;
  if (plan == nullptr) {
    SetOdbcStatus(ODBC_CURSOR_BAD_BINDING);
    return -1;
  }
  // Dates as text: "-yyyyyy-mm-dd hh:mm:ss.ffffff+hh:mm:ss BC" at most.
  static const BufferPlan date_text = {0, 48, SQL_C_CHAR, ODBC_COLUMN_BOUND};
  const bool as_text =
      Odbc()->DatesBoundAsText() &&
      (plan->c_type == SQL_C_DATE || plan->c_type == SQL_C_TIME || plan->c_type == SQL_C_TIMESTAMP);
  if (as_text) plan = &date_text;
  // A buffer is kept only for the same type in the same form. Going from type 7 to 15 with the old
  // one would let the driver write 16 bytes into 6.
  if (type != c->value_type || as_text != (c->date_text != 0)) {
    mem_free_and_null(&c->buffer);
    c->buffer_size = 0;
  }
  c->date_text = as_text ? 1 : 0;
  if (c->buffer == nullptr) {
    // A UTF-8 character takes up to four bytes.
    const int32_t room = Odbc()->Utf8() ? 4 : 1;
    // A length of 10 gives 11 bytes, or 41 in UTF-8; a negative length leaves room for the NUL
    // alone.
    int32_t size = plan->size != 0 ? plan->size : (c->length < 0 ? 0 : c->length) * room + 1;
    c->buffer = mem_alloc_zero(static_cast<size_t>(size));
    if (c->buffer == nullptr) {
      SetOdbcStatus(ODBC_CURSOR_BAD_BINDING);
      return -1;
    }
    c->buffer_size = size;
  }
  *c_type = plan->c_type;
  c->state = plan->state;
  return 0;
}

// Keeps the addresses of the caller's variables for later fetches, so these must stay valid until
// the column is bound again or freed. The driver itself writes to the column's own buffer, never
// to them.
int16_t OdbcCursor::BindColumn(int32_t index, int16_t type, void **buffer, int32_t *size,
                               int32_t *length, int16_t free_previous) {
  if (!prepared_) {
    SetOdbcStatus(ODBC_CURSOR_NOT_PREPARED);
    return -1;
  }
  // An index outside the result is passed over as a success, unlike in ColumnCheck, and the status
  // stays as it was.
  if (index < 0 || index >= column_count_) return 0;
  OdbcColumn *c = &columns_[index];
  // A change of type is refused while fetched rows of the block are still to be delivered; after
  // the last one it ends the block.
  if (block_.state == ODBC_BLOCK_ON && !RebindsInBlock(c, type)) return -1;
  // Tested again, since RebindsInBlock may just have ended the block. If it is still on, the type
  // is unchanged and only the targets move, so the driver keeps its arrays.
  if (block_.state == ODBC_BLOCK_ON) {
    c->target = buffer;
    c->target_size = size;
    c->target_length = length;
    c->free_previous = free_previous;
    SetOdbcStatus(ODBC_STATUS_SUCCESS);
    return 0;
  }
  // These two types go to a file, and buffer then points to the file's name.
  bool to_file = type == 11 || type == 12;
  if (to_file && EnsureLongFile() != 0) return -1;
  SQLSMALLINT c_type = 0;
  if (SetupColumnBuffer(c, type, &c_type) != 0) return -1;
  if (to_file) {
    char *name = db_strdup(buffer != nullptr ? static_cast<const char *>(*buffer) : nullptr);
    if (name == nullptr) {
      SetOdbcStatus(ODBC_CURSOR_BAD_BINDING);
      return -1;
    }
    // The old name is given up only once the new copy exists.
    mem_free_and_null(&c->file_name);
    c->file_name = name;
  }
  // Not earlier, because SetupColumnBuffer compares this with the new type to judge the old
  // buffer.
  c->value_type = type;
  c->c_type = c_type;
  c->target = buffer;
  c->target_size = size;
  c->target_length = length;
  c->free_previous = free_previous;
  // Piecewise columns are not bound with the driver, so success is reported without asking it.
  if (c->state == ODBC_COLUMN_PIECEWISE) {
    SetOdbcStatus(ODBC_STATUS_SUCCESS);
    return 0;
  }
  SQLRETURN result = odbc_functions.SQLBindCol(hstmt_, static_cast<SQLUSMALLINT>(c->number), c_type,
                                               c->buffer, c->buffer_size, &c->indicator);
  // Set on success too, so that information the driver attached can be read.
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

// Common end of the catalog calls: describes the result the driver just opened. prepared_ lets the
// column questions work without a statement text, and catalog_ keeps the result out of block
// fetching. If describing fails, its answer replaces the driver's.
int16_t OdbcCursor::CatalogDone(SQLRETURN result) {
  if (odbc_succeeded(result)) {
    int16_t described = Describe();
    if (described == 0) {
      catalog_ = 1;
      prepared_ = 1;
    } else {
      result = described;
    }
  }
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

// The catalog calls reuse hstmt_, so a result still open on it has to be closed first.
#define ODBC_CATALOG_OPEN \
  if (open_) Close()
// Gives two arguments, the text and its length, and evaluates x twice.
#define ODBC_TEXT(x) catalog_text(x), catalog_length(x)

// The null column name in the call asks for the columns of the table without restriction.
int16_t OdbcCursor::CatalogColumnPrivileges(const char *q, const char *o, const char *t) {
  ODBC_CATALOG_OPEN;
  return CatalogDone(odbc_functions.SQLColumnPrivileges(hstmt_, ODBC_TEXT(q), ODBC_TEXT(o),
                                                        ODBC_TEXT(t), nullptr, 0));
}

int16_t OdbcCursor::CatalogColumns(const char *q, const char *o, const char *t) {
  ODBC_CATALOG_OPEN;
  return CatalogDone(
      odbc_functions.SQLColumns(hstmt_, ODBC_TEXT(q), ODBC_TEXT(o), ODBC_TEXT(t), nullptr, 0));
}

// A sql_type of 0 asks for all types.
int16_t OdbcCursor::CatalogTypeInfo(int16_t sql_type) {
  ODBC_CATALOG_OPEN;
  return CatalogDone(odbc_functions.SQLGetTypeInfo(hstmt_, sql_type));
}

// Asks for all indexes, not only unique ones, and does not force the server to compute fresh
// figures.
int16_t OdbcCursor::CatalogStatistics(const char *q, const char *o, const char *t) {
  ODBC_CATALOG_OPEN;
  return CatalogDone(odbc_functions.SQLStatistics(hstmt_, ODBC_TEXT(q), ODBC_TEXT(o), ODBC_TEXT(t),
                                                  SQL_INDEX_ALL, SQL_QUICK));
}

int16_t OdbcCursor::CatalogPrimaryKeys(const char *q, const char *o, const char *t) {
  ODBC_CATALOG_OPEN;
  return CatalogDone(
      odbc_functions.SQLPrimaryKeys(hstmt_, ODBC_TEXT(q), ODBC_TEXT(o), ODBC_TEXT(t)));
}

// column_type, scope and nullable reach the driver unchecked, so they must already be ODBC's own
// codes.
int16_t OdbcCursor::CatalogSpecialColumns(int16_t column_type, const char *q, const char *o,
                                          const char *t, int16_t scope, int16_t nullable) {
  ODBC_CATALOG_OPEN;
  return CatalogDone(odbc_functions.SQLSpecialColumns(
      hstmt_, static_cast<SQLUSMALLINT>(column_type), ODBC_TEXT(q), ODBC_TEXT(o), ODBC_TEXT(t),
      static_cast<SQLUSMALLINT>(scope), static_cast<SQLUSMALLINT>(nullable)));
}

int16_t OdbcCursor::CatalogTables(const char *q, const char *o, const char *t) {
  ODBC_CATALOG_OPEN;
  return CatalogDone(
      odbc_functions.SQLTables(hstmt_, ODBC_TEXT(q), ODBC_TEXT(o), ODBC_TEXT(t), nullptr, 0));
}

int16_t OdbcCursor::CatalogTablePrivileges(const char *q, const char *o, const char *t) {
  ODBC_CATALOG_OPEN;
  return CatalogDone(
      odbc_functions.SQLTablePrivileges(hstmt_, ODBC_TEXT(q), ODBC_TEXT(o), ODBC_TEXT(t)));
}
#undef ODBC_TEXT
#undef ODBC_CATALOG_OPEN
