// Binding a handle's columns to buffers and its parameters to values.
#include <cstring>

#include "db/db_backend.h"
#include "db/db_stmt_impl.h"
#include "foundation/chartables.h"
#include "foundation/pstring.h"

namespace {

// Each row ties a SQL type to the buffer type the cursor is told about and to the memory
// db_stmt_bind_all gives the column.
struct BufferRule {
  int16_t sql_type;
  int16_t buffer_type;
  int32_t size;  // 0: the length + 1; -1: no buffer
};

// A GUID (-11) comes as its text of 36 characters: refusing it would lock
// every other column of its table away.
const BufferRule buffer_rules[] = {
    {1, DB_VALUE_TEXT, 0},           {12, DB_VALUE_TEXT, 0},
    {2, DB_VALUE_DOUBLE, 8},         {3, DB_VALUE_DOUBLE, 8},
    {6, DB_VALUE_DOUBLE, 8},         {7, DB_VALUE_DOUBLE, 8},
    {8, DB_VALUE_DOUBLE, 8},         {-5, DB_VALUE_DOUBLE, 8},
    {4, DB_VALUE_LONG, 4},           {5, DB_VALUE_SHORT, 2},
    {-7, DB_VALUE_SHORT, 2},         {-6, DB_VALUE_SHORT, 2},
    {9, DB_VALUE_DATE, 8},           {10, DB_VALUE_TIME, 8},
    {11, DB_VALUE_TIMESTAMP, 8},     {100, DB_VALUE_TIMESTAMP, 8},
    {101, DB_VALUE_DAY_INTERVAL, 8}, {102, DB_VALUE_MONTH_INTERVAL, 8},
    {-4, DB_VALUE_LONG_BINARY, -1},  {-3, DB_VALUE_LONG_BINARY, -1},
    {-2, DB_VALUE_LONG_BINARY, -1},  {-1, DB_VALUE_LONG_TEXT, -1},
    {-11, DB_VALUE_TEXT, 37},
};

// A linear search of the table. Null for an unlisted type makes db_stmt_bind_all refuse the whole
// handle, not just that column.
const BufferRule *rule_of(int16_t sql_type) {
  for (const BufferRule &r : buffer_rules)
    if (r.sql_type == sql_type) return &r;
  return nullptr;
}

// Frees a buffer only if the column owns it and really has one, then resets every column to the
// unbound state, so a second call finds nothing to free.
void free_buffers(DbStmtHandle *h) {
  for (int32_t i = 0; i < h->column_count; i++) {
    DbColumnDesc *c = &h->columns[i];
    if ((c->flags & DB_COLUMN_OWNED) && !(c->flags & DB_COLUMN_NO_BUFFER)) {
      mem_free_and_null(&c->buffer);
    }
    c->buffer = nullptr;
    c->buffer_size = -1;
    c->flags = DB_COLUMN_NO_BUFFER;
  }
}

bool is_file(int16_t type) { return type == DB_VALUE_BINARY_FILE || type == DB_VALUE_TEXT_FILE; }

// A file name is translated in place, so the buffer must be writable and must pass here only once;
// db_stmt_bind_by_name hands in a fresh duplicate for this. The cursor receives the addresses of
// the descriptor's own fields.
int16_t bind(DbCursor *cursor, DbColumnDesc *c, int32_t index) {
  if (is_file(c->buffer_type) && c->buffer != nullptr) {
    xlat_cstr_to_db(static_cast<char *>(c->buffer));
  }
  // Set only for an owned column without memory, such as SQL type -1 bound by db_stmt_bind_all
  // with owned set.
  int16_t flag = (c->flags & DB_COLUMN_OWNED) && (c->flags & DB_COLUMN_NO_BUFFER);
  return cursor->BindColumn(index, c->buffer_type, &c->buffer, &c->buffer_size, &c->data_length,
                            flag);
}

}  // namespace

// Works in two passes: each column first gets its type and memory, and only then is the cursor
// called. A failure in either pass resets all columns through free_buffers.
int16_t db_stmt_bind_all(DbStmtHandle *handle, int16_t owned) {
  DbCursor *cursor = db_stmt_cursor(handle);
  if (cursor == nullptr) return -2;
  for (int32_t i = 0; i < handle->column_count; i++) {
    DbColumnDesc *c = &handle->columns[i];
    c->data_length = c->length;
    const BufferRule *rule = rule_of(c->sql_type);
    if (rule == nullptr) {
      free_buffers(handle);
      return db_stmt_fail(DB_ERR_UNSUPPORTED);
    }
    c->buffer_type = rule->buffer_type;
    // A text column of length 20 gets 21 bytes for its terminator; a negative length counts as 0
    // and gets 1 byte. SQL type 4 takes its fixed 4 bytes.
    c->buffer_size = rule->size == 0 ? (c->length < 0 ? 0 : c->length) + 1 : rule->size;
    c->flags = owned ? DB_COLUMN_OWNED : 0;
    // Only the long types, with size -1, come here: they are bound with a null buffer.
    if (c->buffer_size < 1) {
      c->flags |= DB_COLUMN_NO_BUFFER;
      c->buffer = nullptr;
    } else if ((c->buffer = mem_alloc_zero(static_cast<size_t>(c->buffer_size))) == nullptr) {
      c->flags |= DB_COLUMN_NO_BUFFER;
      free_buffers(handle);
      return db_stmt_fail(DB_ERR_NO_MEMORY);
    }
  }
  for (int32_t i = 0; i < handle->column_count; i++) {
    int16_t result = bind(cursor, &handle->columns[i], i);
    if (result < 0) {
      free_buffers(handle);
      return result;
    }
  }
  return 0;
}

// Rebinds the first column whose name matches, ignoring case. The caller's data is used directly
// and must outlive the binding, except for file types, whose name is duplicated. A null column
// name matches nothing and ends in DB_ERR_NO_COLUMN.
int16_t db_stmt_bind_by_name(DbStmtHandle *handle, const char *column, int16_t type, void *data,
                             int32_t size, int32_t length) {
  DbCursor *cursor = db_stmt_cursor(handle);
  if (cursor == nullptr) return -2;
  for (int32_t i = 0; i < handle->column_count; i++) {
    DbColumnDesc *c = &handle->columns[i];
    if (column == nullptr || str_casecmp(c->name, column) != 0) continue;
    // The old owned buffer must go before its pointer is overwritten below.
    if ((c->flags & DB_COLUMN_OWNED) && !(c->flags & DB_COLUMN_NO_BUFFER)) {
      mem_free_and_null(&c->buffer);
    }
    // Only the two ownership bits are cleared, so a fetch callback set earlier stays in force.
    c->flags &= ~(DB_COLUMN_OWNED | DB_COLUMN_NO_BUFFER);
    c->buffer_type = type;
    c->buffer = data;
    c->buffer_size = size;
    c->data_length = length;
    if (is_file(type)) {
      c->buffer = db_strdup(static_cast<const char *>(data));
      if (c->buffer == nullptr) return db_stmt_fail(DB_ERR_NO_MEMORY);
      c->flags |= DB_COLUMN_OWNED;
      c->buffer_size = -1;
    } else if (size == -1) {
      c->flags |= DB_COLUMN_NO_BUFFER;
    }
    return bind(cursor, c, i);
  }
  return db_stmt_fail(DB_ERR_NO_COLUMN);
}

// Call this after db_stmt_bind_all, which assigns the flags afresh and so drops
// DB_COLUMN_CALLBACK.
int16_t db_stmt_set_fetch_callback(DbStmtHandle *handle, const char *column,
                                   DbFetchCallback callback, int32_t value, const char *name) {
  if (db_stmt_cursor(handle) == nullptr) return -2;
  for (int32_t i = 0; i < handle->column_count; i++) {
    DbColumnDesc *c = &handle->columns[i];
    if (column == nullptr || str_casecmp(c->name, column) != 0) continue;
    // The new name is copied before the old one is freed, so running out of memory leaves the
    // earlier callback and its name intact.
    char *copy = name == nullptr ? nullptr : db_strdup(name);
    if (name != nullptr && copy == nullptr) return db_stmt_fail(DB_ERR_NO_MEMORY);
    mem_free_and_null(&c->callback_name);
    c->callback_name = copy;
    c->fetch_callback = callback;
    c->callback_value = value;
    c->flags |= DB_COLUMN_CALLBACK;
    return 0;
  }
  return db_stmt_fail(DB_ERR_NO_COLUMN);
}
