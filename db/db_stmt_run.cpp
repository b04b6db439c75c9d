// Running a handle's statement: parameters, execute and open, fetch with
// the translation of fetched text, close, limits, and catalog queries.
#include <cstring>

#include "db/db_backend.h"
#include "db/db_stmt_impl.h"
#include "foundation/chartables.h"

namespace {

// Types whose bytes are translated before binding; values of other types reach the cursor through
// the caller's own pointer.
bool copied_type(int16_t type) {
  return type == DB_VALUE_TEXT || type == DB_VALUE_BYTES || type == DB_VALUE_PSTRING ||
         type == DB_VALUE_LONG_TEXT || type == DB_VALUE_BINARY_FILE || type == DB_VALUE_TEXT_FILE;
}

// Binds the parameters (text copied into the database client's character
// set) and runs the statement.
int16_t run(DbStmtHandle *handle, int32_t count, DbColumnDesc *parameters, bool open) {
  DbCursor *cursor = db_stmt_cursor(handle);
  if (cursor == nullptr) return -2;
  void **copies = nullptr;
  if (count > 0) {
    // Zeroed, so that the clean-up loop can pass over all entries even when binding stopped early.
    copies = static_cast<void **>(mem_alloc_zero(static_cast<size_t>(count) * sizeof(void *)));
    if (copies == nullptr) return db_stmt_fail(DB_ERR_NO_MEMORY);
  }
  int16_t result = 0;
  for (int32_t i = 0; i < count && result >= 0; i++) {
    DbColumnDesc *p = &parameters[i];
    void *data = p->buffer;
    // Null buffers and lengths of zero or below are bound as they stand, without a copy.
    if (copied_type(p->buffer_type) && p->data_length > 0 && p->buffer != nullptr) {
      bool text = p->buffer_type == DB_VALUE_TEXT;
      // A DB_VALUE_TEXT of length 5 gets 6 bytes, the last staying zero as terminator; the other
      // copied types get exactly their length.
      auto size = static_cast<size_t>(p->data_length) + (text ? 1 : 0);
      copies[i] = mem_alloc_zero(size);
      if (copies[i] == nullptr) {
        result = db_stmt_fail(DB_ERR_NO_MEMORY);
        break;
      }
      // Translation happens in the copy, so the caller can run the same parameters again without
      // translating them twice.
      std::memcpy(copies[i], p->buffer, static_cast<size_t>(p->data_length));
      xlat_to_db(copies[i], p->data_length);
      data = copies[i];
    }
    result = cursor->BindParameter(i, p->buffer_type, data, p->buffer_size, p->data_length,
                                   p->scale, p->first_field, p->last_field);
  }
  // A held row belongs to the previous run, so the flag goes even when binding has failed.
  handle->flags &= ~DB_HANDLE_ROW_HELD;
  // A failed binding keeps the statement from running. The copies are freed only after this call,
  // because the bound pointers lead to them.
  if (result >= 0) result = open ? cursor->Open() : cursor->Execute();
  if (open && result >= 0) handle->flags |= DB_HANDLE_OPEN;
  for (int32_t i = 0; i < count; i++) mem_free_and_null(&copies[i]);
  mem_free_and_null(&copies);
  return result;
}

// Translates fetched text out of the database client's character set.
void translate_fetched(DbColumnDesc *c) {
  // A length of -1 leaves the buffer untouched. Translation is in place, so it must happen once
  // per fetched row.
  if (c->data_length == -1 || c->buffer == nullptr) return;
  switch (c->buffer_type) {
    case DB_VALUE_TEXT:
      xlat_cstr_from_db(static_cast<char *>(c->buffer));
      break;
    case DB_VALUE_PSTRING:
      xlat_pstr_from_db(static_cast<LenString *>(c->buffer));
      break;
    case DB_VALUE_BYTES:
    case DB_VALUE_LONG_TEXT:
      // No call gets more than 32767 bytes: a value of 70000 goes as 32767, 32767 and 4466.
      for (int32_t done = 0; done < c->data_length; done += 32767) {
        int32_t piece = c->data_length - done < 32767 ? c->data_length - done : 32767;
        xlat_from_db(static_cast<char *>(c->buffer) + done, piece);
      }
      break;
    default:
      break;
  }
}

}  // namespace

int16_t db_stmt_execute(DbStmtHandle *handle, int32_t count, DbColumnDesc *parameters) {
  return run(handle, count, parameters, false);
}

int16_t db_stmt_open(DbStmtHandle *handle, int32_t count, DbColumnDesc *parameters) {
  return run(handle, count, parameters, true);
}

// Without a connection and without parameters the text goes straight to the session; otherwise a
// temporary handle is made, run and freed.
int16_t db_execute_text(const char *sql, int32_t count, DbColumnDesc *parameters) {
  if (db_entry.session == nullptr) return -1;
  if (!db_entry.session->AnyConnected() && count <= 0) {
    // ODBC runs nothing outside a connection: what is missing is one.
    if (db_entry.session->BackendType() == DB_BACKEND_ODBC)
      return db_stmt_fail(DB_ERR_NO_CONNECTION);
    return db_entry.session->ExecuteDirect(sql);
  }
  DbStmtHandle *handle = nullptr;
  int16_t result = db_stmt_new(&handle);
  if (result < 0) return result;
  result = db_stmt_prepare(handle, sql);
  if (result >= 0) result = db_stmt_execute(handle, count, parameters);
  // The cursor's status is copied out before the handle is freed and put on the session
  // afterwards, so the caller reads the outcome of the statement and not that of the clean-up.
  DbStatus status;
  if (handle->cursor != nullptr) handle->cursor->CopyStatus(&status);
  db_stmt_free(handle);
  db_entry.session->SetStatus(&status);
  return result;
}

// After a successful move all columns are translated and given their text before the first
// callback runs, so a callback may look at any column of the row. A result of 100 means no row,
// and both steps are skipped.
int16_t db_stmt_fetch(DbStmtHandle *handle, int16_t direction, int32_t row) {
  DbCursor *cursor = db_stmt_cursor(handle);
  if (cursor == nullptr) return -2;
  int16_t result = 0;
  bool answered = false;
  if (handle->flags & DB_HANDLE_ROW_HELD) {
    // Cleared before any move, so a held row is handed out at most once. For DB_FETCH_NEXT its
    // buffers stand as they are, with no second translation or callback.
    handle->flags &= ~DB_HANDLE_ROW_HELD;
    // The held row is the next; a move from the current row starts at the
    // row before it, where the user stands (and is that row for CURRENT).
    if (direction == DB_FETCH_NEXT) return 0;
    if (direction == DB_FETCH_PRIOR || direction == DB_FETCH_CURRENT ||
        direction == DB_FETCH_RELATIVE) {
      // With row 5 held, the user stands on row 4. This step goes to 4, which answers CURRENT;
      // PRIOR then moves on to 3, and RELATIVE by 2 reaches 6.
      result = cursor->Fetch(DB_FETCH_PRIOR, 0);
      if (result < 0 || result == 100) return result;
      answered = direction == DB_FETCH_CURRENT;
    }
  }
  if (!answered) result = cursor->Fetch(direction, row);
  if (result < 0 || result == 100) return result;
  for (int32_t i = 0; i < handle->column_count; i++) {
    translate_fetched(&handle->columns[i]);
    handle->columns[i].as_text = cursor->ValueText(i);
  }
  for (int32_t i = 0; i < handle->column_count; i++) {
    DbColumnDesc *c = &handle->columns[i];
    if (!(c->flags & DB_COLUMN_CALLBACK) || c->fetch_callback == nullptr) continue;
    // A negative answer skips the remaining callbacks and becomes the result. The cursor has
    // already moved, so the next fetch does not repeat this row.
    int16_t answer = c->fetch_callback(c);
    if (answer >= 0) continue;
    db_set_error(handle, DB_ERR_CALLBACK);
    return answer;
  }
  return result;
}

// Closing a handle that is not open succeeds. If the cursor fails to close, the flags stay, and
// the call can be repeated.
int16_t db_stmt_close(DbStmtHandle *handle) {
  DbCursor *cursor = db_stmt_cursor(handle);
  if (cursor == nullptr) return -2;
  if (!(handle->flags & DB_HANDLE_OPEN)) return 0;
  int16_t result = cursor->Close();
  if (result >= 0) handle->flags &= ~(DB_HANDLE_OPEN | DB_HANDLE_ROW_HELD);
  return result;
}

// Hands out the handle's own array, not a copy: writing to it changes the bindings.
int16_t db_stmt_columns(DbStmtHandle *handle, int32_t *count, DbColumnDesc **columns) {
  if (db_stmt_check(handle) != 0) return -2;
  *count = handle->column_count;
  *columns = handle->columns;
  return 0;
}

int16_t db_stmt_column_count(DbStmtHandle *handle, int32_t *count) {
  if (db_stmt_check(handle) != 0) return -2;
  *count = handle->column_count;
  return 0;
}

int16_t db_row_count(double *out) {
  if (db_entry.session == nullptr || !db_entry.session->AnyConnected()) {
    return db_stmt_fail(DB_ERR_NO_CONNECTION);
  }
  // The count is that of the handle last checked or found, so a call on another handle in between
  // changes which statement is meant.
  DbStmtHandle *handle = db_stmt_current();
  if (handle != nullptr && handle->cursor != nullptr) {
    int32_t rows = 0;
    int16_t result = handle->cursor->RowCount(&rows);
    *out = result >= 0 ? rows : -1.0;
    return result;
  }
  *out = -1.0;
  db_set_error(nullptr, DB_ERR_SUCCESS);
  return 0;
}

// The ratio is cost per row with the fraction cut off: cost 250 for 100 rows gives 2. On failure
// the ratio is left unset, while the last output is still 0.
int16_t db_stmt_estimate(DbStmtHandle *handle, double *rows, double *cost, double *ratio,
                         double *zero) {
  DbCursor *cursor = db_stmt_cursor(handle);
  if (cursor == nullptr) return -2;
  int16_t result = cursor->Estimate(rows, cost);
  // No rows estimated: no ratio either.
  if (result >= 0) *ratio = *rows >= 1 ? static_cast<double>(static_cast<long>(*cost / *rows)) : 0;
  *zero = 0;
  return result;
}

int16_t db_stmt_set_limits(DbStmtHandle *handle, int32_t max_rows, int32_t timeout) {
  DbCursor *cursor = db_stmt_cursor(handle);
  return cursor == nullptr ? -2 : cursor->SetLimits(max_rows, timeout);
}
