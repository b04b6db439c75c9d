// Rows of a forward-only result fetched a block at a time: the bound
// columns go to arrays, one driver call brings many rows, and each row is
// then delivered from the arrays as a single fetch delivers it, with the
// answer the driver gave that row. Results the block cannot carry (long
// columns, very wide ones, scrolling cursors, drivers that refuse) keep
// the row by row fetch.
#include <algorithm>

#include "db/odbc_connection.h"
#include "db/odbc_cursor.h"
#include "db/odbc_cursor_impl.h"
#include "db/odbc_table.h"

namespace {

// Rows of a block, the most bytes its arrays take, and the widest column
// a block carries.
constexpr size_t kBlockRows = 512;
constexpr size_t kBlockBytes = size_t{1} << 20;
constexpr int32_t kWidestColumn = 8192;

bool bound(const OdbcColumn &c) { return c.state == ODBC_COLUMN_BOUND; }

// Whether the driver is of ODBC 3 or later, its manager then mapping a
// block fetch onto the driver's own.
bool odbc3_driver(SQLHDBC connection) {
  char version[32] = {};
  SQLSMALLINT length = 0;
  if (!odbc_succeeded(odbc_functions.SQLGetInfo(connection, SQL_DRIVER_ODBC_VER, version,
                                                sizeof version, &length)))
    return false;
  return version[0] > '0' || version[1] >= '3';
}

bool fetches_forward(SQLHDBC connection) {
  uint32_t directions = 0;
  SQLSMALLINT length = 0;
  return odbc_succeeded(odbc_functions.SQLGetInfo(connection, SQL_FETCH_DIRECTION, &directions,
                                                  sizeof directions, &length)) &&
         (directions & SQL_FD_FETCH_NEXT) != 0;
}

// Whether a value the driver delivered was cut to its buffer.
bool was_cut(const OdbcColumn &c, SQLLEN indicator) {
  return c.c_type == SQL_C_CHAR && (indicator == SQL_NO_TOTAL || indicator >= c.buffer_size);
}

}  // namespace

bool OdbcCursor::BlockAllowed() {
  if (scrollable_ || static_cursor_ || catalog_ || column_count_ <= 0) return false;
  for (int i = 0; i < column_count_; i++) {
    const OdbcColumn &c = columns_[i];
    if (c.state == ODBC_COLUMN_PIECEWISE || c.buffer_size > kWidestColumn) return false;
  }
  return odbc3_driver(ConnectionHandle()) && fetches_forward(ConnectionHandle());
}

bool OdbcCursor::StartBlock() {
  size_t row_bytes = sizeof(SQLUSMALLINT);
  for (int i = 0; i < column_count_; i++)
    if (bound(columns_[i]))
      row_bytes += static_cast<size_t>(columns_[i].buffer_size) + sizeof(SQLLEN);
  const size_t rows = std::min(kBlockRows, kBlockBytes / row_bytes);
  if (rows < 2) return false;
  block_.row_status = static_cast<SQLUSMALLINT *>(mem_alloc_zero(rows * sizeof(SQLUSMALLINT)));
  bool ok = block_.row_status != nullptr;
  for (int i = 0; ok && i < column_count_; i++) {
    OdbcColumn *c = &columns_[i];
    if (!bound(*c)) continue;
    c->block_values =
        static_cast<char *>(mem_alloc_zero(rows * static_cast<size_t>(c->buffer_size)));
    c->block_indicators = static_cast<SQLLEN *>(mem_alloc_zero(rows * sizeof(SQLLEN)));
    ok = c->block_values != nullptr && c->block_indicators != nullptr;
  }
  // The driver may answer with another size (01S02): then no block.
  ok = ok && odbc_functions.SQLSetStmtOption(hstmt_, SQL_ROWSET_SIZE, rows) == SQL_SUCCESS;
  for (int i = 0; ok && i < column_count_; i++) {
    OdbcColumn *c = &columns_[i];
    ok = !bound(*c) || odbc_functions.SQLBindCol(hstmt_, static_cast<SQLUSMALLINT>(c->number),
                                                 c->c_type, c->block_values, c->buffer_size,
                                                 c->block_indicators) == SQL_SUCCESS;
  }
  if (!ok) {
    EndBlock();
    return false;
  }
  block_.rows = block_.next = 0;
  return true;
}

void OdbcCursor::EndBlock() {
  const bool started = block_.row_status != nullptr;
  block_.state = ODBC_BLOCK_UNTRIED;
  block_.rows = block_.next = 0;
  if (!started) return;
  mem_free_and_null(&block_.row_status);
  odbc_functions.SQLSetStmtOption(hstmt_, SQL_ROWSET_SIZE, 1);
  for (int i = 0; i < column_count_; i++) {
    OdbcColumn *c = &columns_[i];
    if (c->block_values == nullptr) continue;
    if (bound(*c))
      odbc_functions.SQLBindCol(hstmt_, static_cast<SQLUSMALLINT>(c->number), c->c_type, c->buffer,
                                c->buffer_size, &c->indicator);
    mem_free_and_null(&c->block_values);
    mem_free_and_null(&c->block_indicators);
  }
}

bool OdbcCursor::RebindsInBlock(const OdbcColumn *c, int16_t type) {
  if (bound(*c) && type == c->value_type) return true;
  if (block_.next < block_.rows) {
    SetOdbcStatus(ODBC_CURSOR_BAD_BINDING);
    return false;
  }
  EndBlock();
  return true;
}

int16_t OdbcCursor::BlockFetched(SQLRETURN result) {
  block_.next = 0;
  if (!odbc_succeeded(result) || block_.rows == 0) {
    block_.rows = 0;
    const bool none = odbc_succeeded(result) || result == SQL_NO_DATA_FOUND;
    SetOdbcStatus(none ? ODBC_CURSOR_NO_MORE_ROWS : ODBC_STATUS_DIAGNOSTICS);
    return none ? SQL_NO_DATA_FOUND : result;
  }
  block_.result = result;
  // The diagnostics go to each row that has a part in them.
  if (result != SQL_SUCCESS) {
    SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
    block_.status.Assign(&status_);
  }
  return DeliverBlockRow(block_.next++);
}

int16_t OdbcCursor::DeliverBlockRow(SQLULEN row) {
  const SQLUSMALLINT row_status = block_.row_status[row];
  if (row_status == SQL_ROW_ERROR) {
    SetStatus(&block_.status);
    return SQL_ERROR;
  }
  bool cut = false;
  for (int i = 0; i < column_count_; i++) {
    OdbcColumn *c = &columns_[i];
    if (!bound(*c)) continue;
    const SQLLEN indicator = c->block_indicators[row];
    cut = cut || was_cut(*c, indicator);
    const int16_t delivered =
        ConvertFetched(c, c->block_values + row * static_cast<size_t>(c->buffer_size), indicator);
    if (delivered != 0) return delivered;
  }
  // A manager answering for an ODBC 2 caller may not mark a row with
  // information: a cut value marks it.
  if (block_.result != SQL_SUCCESS && (row_status == SQL_ROW_SUCCESS_WITH_INFO || cut)) {
    SetStatus(&block_.status);
    return SQL_SUCCESS_WITH_INFO;
  }
  SetOdbcStatus(ODBC_STATUS_SUCCESS);
  return SQL_SUCCESS;
}
