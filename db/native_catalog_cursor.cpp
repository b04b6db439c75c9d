/*
 * Serves a catalog result that is already in memory through the cursor interface that SQL
 * statements use. Setup shapes the output area, the bindings and an empty table from column
 * templates; the table is filled through Table(), and each Fetch then delivers the row at
 * next_row_ and moves on. The open state runs one way, from -1 (new) to 1 (open) to 0 (closed), so
 * the rows can be read through once. Calls that need a real statement, such as Prepare, Execute
 * and BindParameter, fail, while Declare succeeds without doing anything.
 */
#include "db/native_catalog_cursor.h"

#include <cstring>

#include "db/db_backend.h"
#include "foundation/memory.h"
#include "sqlclient/sqlca.h"

namespace {

enum : int32_t { SQLCODE_NOT_OPEN = -400, SQLCODE_BAD_DIRECTION = -482, SQLCODE_NO_ROW = 100 };
enum { TYPE_VARCHAR = 13 };

// Zeroes sqlca with its warning flags blank.
void clear_sqlca() {
  std::memset(&sqlca, 0, sizeof sqlca);
  std::memset(sqlca.sqlwarn, ' ', sizeof sqlca.sqlwarn);
}

}  // namespace

CatalogCursor::CatalogCursor(DbConnection *connection, DbMonitor *monitor,
                             const NativeServerOps *ops)
    : NativeDbCursor(connection, monitor, ops) {
  statement_type_ = 2;
}

// Closing quietly: the status passed up stays the last operation's.
CatalogCursor::~CatalogCursor() {
  open_state_ = 0;
  catalog_table_free(table_);
  FreeArea();
}

// Names hang off output_->vars, so they go before the array that holds them. After a Setup that
// stopped early the loop still fits: columns_ stays 0 until both arrays exist, and entries not yet
// reached are zeroed. vars[i].data is not freed, because it points at either bindings_[i].value or
// the caller's buffer.
void CatalogCursor::FreeArea() {
  for (int16_t i = 0; output_ != nullptr && i < columns_; ++i) {
    mem_free_and_null(&bindings_[i].value);
    mem_free_and_null(&output_->vars[i].name);
  }
  if (output_ != nullptr) mem_free_and_null(&output_->vars);
  mem_free_and_null(&output_);
  mem_free_and_null(&bindings_);
  columns_ = 0;
}

// A failure returns at once and leaves what was allocated to the destructor, so a cursor whose
// Setup failed has to be destroyed, not set up again.
int16_t CatalogCursor::Setup(int16_t columns, const ColumnTemplate *templates) {
  const size_t n = static_cast<size_t>(columns);
  output_ = static_cast<SqlDescriptorArea *>(mem_alloc_zero(sizeof(SqlDescriptorArea)));
  bindings_ = static_cast<ColumnBinding *>(mem_alloc_zero(n * sizeof(ColumnBinding)));
  table_ = catalog_table_new(columns);
  if (output_ == nullptr || bindings_ == nullptr || table_ == nullptr)
    return SetStatusCode(DB_ERR_NO_MEMORY), -1;
  output_->vars = static_cast<SqlVariable *>(mem_alloc_zero(n * sizeof(SqlVariable)));
  if (output_->vars == nullptr) return SetStatusCode(DB_ERR_NO_MEMORY), -1;
  columns_ = output_->count = columns;
  for (size_t i = 0; i < n; ++i) {
    SqlVariable *v = &output_->vars[i];
    ColumnBinding *b = &bindings_[i];
    v->type = b->sql_type = templates[i].type;
    v->length = b->sql_length = templates[i].length;
    // The area's indicator is the binding's own field, so bindings_ must not move while the area
    // is in use.
    v->indicator = &b->indicator;
    v->name = db_strdup(templates[i].name);
    // The extra zeroed byte ends a text that fills the column: a length of 128 gets 129 bytes.
    b->value = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(templates[i].length) + 1));
    v->data = b->value;
    if (v->name == nullptr || v->data == nullptr) return SetStatusCode(DB_ERR_NO_MEMORY), -1;
  }
  return 0;
}

// Wipes sqlca first so that nothing from an earlier statement remains, then sends the local code
// through FromSqlca, as if the server had returned it.
int16_t CatalogCursor::Finish(int32_t sqlcode) {
  clear_sqlca();
  sqlca.sqlcode = sqlcode;
  return FromSqlca();
}

// A non-NULL cell's data goes into the variable's buffer (the caller's
// once bound), cut to the variable's length.
void CatalogCursor::Deliver(int32_t column, const ColumnTemplate &cell) {
  SqlVariable *v = &output_->vars[column];
  ColumnBinding *b = &bindings_[column];
  // Type and length are set again for each row because a bound size replaces the length just
  // below.
  v->type = cell.type;
  v->length = cell.length;
  // Buffer and size are read through the caller's pointers at each fetch, so the caller may change
  // them between rows, and the pointers must stay valid as long as the cursor is fetched.
  if (b->buffer != nullptr) {
    v->data = static_cast<char *>(*b->buffer);
    v->length = static_cast<int16_t>(*b->size);
  }
  // Indicator and caller's length are written before the early return, so a NULL is reported even
  // though the buffer keeps its old bytes.
  b->indicator = static_cast<int16_t>(cell.indicator);
  if (b->length != nullptr) *b->length = cell.indicator;
  if (cell.indicator == -1 || cell.data == nullptr || v->data == nullptr || v->length <= 0) return;
  const auto room = static_cast<size_t>(v->length);
  if (cell.type == TYPE_VARCHAR) {
    const char *text = static_cast<const char *>(cell.data);
    // One byte is held back for the terminator: with a size of 10, "TABLE_QUALIFIER" arrives as
    // the 9 characters "TABLE_QUA" and a zero byte.
    const size_t kept = std::strlen(text) < room ? std::strlen(text) : room - 1;
    std::memcpy(v->data, text, kept);
    v->data[kept] = '\0';
  } else {
    const auto size = static_cast<size_t>(cell.length);
    std::memcpy(v->data, cell.data, size < room ? size : room);
  }
}

int16_t CatalogCursor::Fetch(int16_t direction, int32_t) {
  if (open_state_ != 1) return Finish(SQLCODE_NOT_OPEN);
  if (direction != 1) return Finish(SQLCODE_BAD_DIRECTION);
  // next_row_ stays at the row count once the rows run out, so further fetches keep answering 100.
  // With two rows, the third fetch finds 2 >= 2.
  if (next_row_ >= table_->rows) return Finish(SQLCODE_NO_ROW);
  for (int32_t c = 0; c < columns_; ++c) Deliver(c, table_->row[next_row_][c]);
  ++next_row_;
  SetStatusCode(DB_ERR_SUCCESS);
  return 0;
}

int16_t CatalogCursor::BindColumn(int32_t index, int16_t, void **buffer, int32_t *size,
                                  int32_t *length, int16_t) {
  if (index < 0 || index >= columns_) return SetStatusCode(DB_ERR_GENERAL), -1;
  ColumnBinding *b = &bindings_[index];
  SqlVariable *v = &output_->vars[index];
  // Keeps the addresses, not the values, for Deliver to read later. A null buffer leaves the data
  // pointer null, and later fetches then store just the indicator and length.
  b->buffer = buffer;
  b->size = size;
  b->length = length;
  b->indicator = length != nullptr ? static_cast<int16_t>(*length) : 0;
  v->data = buffer != nullptr ? static_cast<char *>(*buffer) : nullptr;
  v->length = size != nullptr ? static_cast<int16_t>(*size) : 0;
  SetStatusCode(DB_ERR_SUCCESS);
  return 0;
}

int16_t CatalogCursor::Close() {
  open_state_ = 0;  // a closed catalog cursor cannot be opened again
  SetStatusCode(DB_ERR_SUCCESS);
  return 0;
}

int16_t CatalogCursor::Open() {
  // Refuses both a second Open and an Open after Close, since both leave a state other than -1.
  if (open_state_ != -1) return SetStatusCode(DB_ERR_GENERAL), -1;
  open_state_ = 1;
  SetStatusCode(DB_ERR_SUCCESS);
  return 0;
}

int16_t CatalogCursor::Prepare(const char *, const char *) {
  SetStatusCode(DB_ERR_GENERAL);
  return -1;
}

int16_t CatalogCursor::Declare(const char *, int16_t, int16_t) {
  SetStatusCode(DB_ERR_SUCCESS);
  return 0;
}

int16_t CatalogCursor::Execute() {
  SetStatusCode(DB_ERR_GENERAL);
  return -1;
}

int16_t CatalogCursor::BindParameter(int32_t, int16_t, void *, int32_t, int32_t, int16_t, int16_t,
                                     int16_t) {
  SetStatusCode(DB_ERR_GENERAL);
  return -1;
}

int32_t CatalogCursor::ColumnNativeLength(int32_t index) const {
  // Only the empty table is checked for; the index must already be a valid column.
  if (table_->rows == 0) return 0;
  return table_->row[0][index].length;
}

CatalogCursor *make_catalog_cursor(DbConnection *connection, DbMonitor *monitor,
                                   const NativeServerOps *ops, int16_t columns,
                                   const ColumnTemplate *templates) {
  auto *cursor = db_new<CatalogCursor>(connection, monitor, ops);
  // Setup comes before AddCursor, so the connection lists only complete cursors. All three
  // failures end as the memory code on the connection, because a status set on the cursor is lost
  // with it.
  if (cursor == nullptr || cursor->Setup(columns, templates) != 0 ||
      connection->AddCursor(cursor) == 0) {
    db_destroy(cursor);
    connection->SetStatusCode(DB_ERR_NO_MEMORY);
    return nullptr;
  }
  return cursor;
}
