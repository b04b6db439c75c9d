// The entry layer's status reads, catalog queries, literal texts and the
// native back end's own operations.
#include <climits>
#include <cstring>

#include "db/db_backend.h"
#include "db/db_stmt_impl.h"
#include "db/native_session.h"
#include "foundation/chartables.h"
#include "sqlclient/sqlca.h"

namespace {

// Answers null both when there is no session and when the session has no current connection.
// Callers that must tell the two apart, such as db_set_error, test db_entry.session first.
DbConnection *current_connection() {
  return db_entry.session == nullptr ? nullptr : db_entry.session->CurrentConnection();
}

// Under ODBC the native operations set code 10 and answer -3.
int16_t native_only() {
  // The code is set only under ODBC. With any other back end that is not the native one the caller
  // gets -3 and the stored status stays untouched.
  if (db_entry.backend == DB_BACKEND_ODBC) db_set_error(nullptr, DB_ERR_NOT_OFFERED);
  return -3;
}

// Replaces the handle's cursor by the catalog result `make` gives.
template <typename Make>
int16_t catalog(DbStmtHandle *handle, const char *owner, const char *table, Make make) {
  // A result of -2 means the handle cannot be used, -1 that the back end gave no result. The
  // remaining failures go through db_stmt_fail, which also supplies the value returned.
  if (db_stmt_check(handle) != 0) return -2;
  DbConnection *c = current_connection();
  if (c == nullptr) return db_stmt_fail(DB_ERR_NO_CONNECTION);
  char *owner_copy = owner == nullptr ? nullptr : db_stmt_copy_to_db(owner);
  char *table_copy = table == nullptr ? nullptr : db_stmt_copy_to_db(table);
  // A null owner or table is legal and reaches `make` as null, so a null copy counts as a memory
  // failure only where the argument itself was given. Either copy may have succeeded alone, hence
  // both are released.
  if ((owner != nullptr && owner_copy == nullptr) || (table != nullptr && table_copy == nullptr)) {
    mem_free_and_null(&owner_copy);
    mem_free_and_null(&table_copy);
    return db_stmt_fail(DB_ERR_NO_MEMORY);
  }
  DbCursor *result = make(c, owner_copy, table_copy);
  mem_free_and_null(&owner_copy);
  mem_free_and_null(&table_copy);
  if (result == nullptr) return -1;
  // The new result belongs to this function until the handle takes it over, so it is destroyed
  // here when the handle has no cursor to replace.
  if (handle->cursor == nullptr) {
    db_destroy(result);
    return -2;
  }
  // The old cursor goes only now, after the new result is in hand; a catalog query that fails
  // earlier leaves the handle with the cursor it had.
  db_destroy(handle->cursor);
  handle->cursor = result;
  // Both flags described the cursor just destroyed. A held-row flag left set would speak of a row
  // the new cursor never fetched. The description that follows has to come after the swap, since
  // it works on the handle's present cursor.
  handle->flags &= ~(DB_HANDLE_OPEN | DB_HANDLE_ROW_HELD);
  return db_stmt_describe(handle);
}

}  // namespace

// Like the other catalog queries below, this supplies only the call on the connection; catalog
// does the checks, the copies and the cursor swap. The first argument of Columns is passed as
// null, so the caller can narrow the query by owner and table only.
int16_t db_columns(DbStmtHandle *h, const char *owner, const char *table) {
  return catalog(h, owner, table, [](DbConnection *c, const char *o, const char *t) {
    return c->Columns(nullptr, o, t);
  });
}

int16_t db_column_privileges(DbStmtHandle *h, const char *owner, const char *table) {
  return catalog(h, owner, table, [](DbConnection *c, const char *o, const char *t) {
    return c->ColumnPrivileges(nullptr, o, t);
  });
}

int16_t db_statistics(DbStmtHandle *h, const char *owner, const char *table) {
  return catalog(h, owner, table, [](DbConnection *c, const char *o, const char *t) {
    return c->Statistics(nullptr, o, t);
  });
}

int16_t db_primary_keys(DbStmtHandle *h, const char *owner, const char *table) {
  return catalog(h, owner, table, [](DbConnection *c, const char *o, const char *t) {
    return c->PrimaryKeys(nullptr, o, t);
  });
}

int16_t db_tables(DbStmtHandle *h, const char *owner, const char *table) {
  return catalog(h, owner, table, [](DbConnection *c, const char *o, const char *t) {
    return c->Tables(nullptr, o, t);
  });
}

int16_t db_table_privileges(DbStmtHandle *h, const char *owner, const char *table) {
  return catalog(h, owner, table, [](DbConnection *c, const char *o, const char *t) {
    return c->TablePrivileges(nullptr, o, t);
  });
}

// The lambda captures the three numbers by value and puts them around the names in the order
// SpecialColumns takes them: column type first, scope and nullable last.
int16_t db_special_columns(DbStmtHandle *h, const char *owner, const char *table,
                           int16_t column_type, int16_t scope, int16_t nullable) {
  return catalog(h, owner, table, [=](DbConnection *c, const char *o, const char *t) {
    return c->SpecialColumns(column_type, nullptr, o, t, scope, nullable);
  });
}

// There are no names to copy here, so both go in as null and the lambda ignores what it receives.
int16_t db_type_info(DbStmtHandle *h, int16_t sql_type) {
  return catalog(h, nullptr, nullptr, [=](DbConnection *c, const char *, const char *) {
    return c->TypeInfo(sql_type);
  });
}

int16_t db_literal_text(const DbColumnDesc *parameter, char *buf, size_t size) {
  DbConnection *c = current_connection();
  if (c == nullptr) return db_stmt_fail(DB_ERR_NO_CONNECTION);
  int16_t result = c->LiteralText(parameter->buffer, parameter->buffer_type, parameter->first_field,
                                  parameter->last_field, buf, size);
  // The text is fixed up only after a result that is not negative; after a failure buf is left as
  // LiteralText left it.
  if (result >= 0) db_fix_text(buf, size);
  return result;
}

// The code goes to the most specific holder there is: the handle's cursor, else the current
// connection, else the session. db_get_status looks in the same order, so a code set here is found
// by a read with the same handle while the connection stays the same. Without a session there is
// nowhere to put it and the answer is -1.
int16_t db_set_error(DbStmtHandle *handle, int16_t code) {
  if (db_entry.session == nullptr) return -1;
  if (handle != nullptr) {
    if (handle->cursor == nullptr) return -2;
    handle->cursor->SetStatusCode(code);
  } else if (DbConnection *c = current_connection()) {
    c->SetStatusCode(code);
  } else {
    db_entry.session->SetStatusCode(code);
  }
  return 0;
}

int16_t db_get_status(DbStmtHandle *handle, char *sqlstate, int32_t *native_code, char *message,
                      size_t size) {
  DbStatus status;
  // With no session nothing can hold a status, so the general error's text stands in and the call
  // still answers 0. If even that text is unavailable, the status keeps its freshly constructed
  // state.
  if (db_entry.session == nullptr) {
    DbStatus *coded = db_error_text(DB_ERR_GENERAL);
    if (coded != nullptr) status.Assign(coded);
  } else if (handle != nullptr) {
    // This return comes before the outputs are written, so the caller's variables keep their
    // earlier values. db_native_code starts from -1 for that reason.
    if (handle->cursor == nullptr) return -2;
    handle->cursor->CopyStatus(&status);
  } else if (DbConnection *c = current_connection()) {
    c->CopyStatus(&status);
  } else {
    db_entry.session->CopyStatus(&status);
  }
  // Each output is optional and skipped when null. Six bytes hold the five characters of an
  // SQLSTATE and the terminator, so the caller's buffer must have at least that many.
  if (sqlstate != nullptr) status.GetSqlState(sqlstate, 6);
  if (native_code != nullptr) *native_code = status.NativeCode();
  if (message != nullptr && size > 0) {
    status.GetMessage(message, size);
    xlat_cstr_from_db(message);
    db_fix_text(message, size);
  }
  return 0;
}

int32_t db_native_code(DbStmtHandle *handle) {
  int32_t code = -1;
  return db_get_status(handle, nullptr, &code, nullptr, 0) == 0 ? code : -1;
}

// The server's message texts come with the native SQL client; a number it
// has no text for gets the client's own text saying so. sqlca stays as the
// last statement left it.
int16_t db_native_message(int32_t number, char *buf, size_t size) {
  if (db_entry.backend != DB_BACKEND_NATIVE) return native_only();
  if (db_entry.session == nullptr || buf == nullptr || size == 0) return -1;
  // The downcast relies on the back end test above: the session is taken to be a NativeDbSession
  // only when the native back end is in use.
  auto *session = static_cast<NativeDbSession *>(db_entry.session);
  const Sqlca saved = sqlca;
  buf[0] = '\0';
  // MessageText takes its size as an int, so a larger size_t is capped at INT_MAX rather than
  // wrapping to a negative number.
  session->MessageText(number, buf, size > INT_MAX ? INT_MAX : static_cast<int>(size));
  sqlca = saved;
  buf[size - 1] = '\0';
  // buf was emptied before the call, so an empty text here means that nothing was delivered, and
  // this is reported as a general error.
  if (buf[0] == '\0') return db_stmt_fail(DB_ERR_GENERAL);
  xlat_cstr_from_db(buf);
  return 0;
}

namespace {

// Element 1 or 5 of sqlerrd after a successful statement.
int16_t sqlca_count(int element, int32_t *out) {
  if (db_entry.backend != DB_BACKEND_NATIVE) return native_only();
  // Any code other than 0 is refused, 100 for no row found included, and *out is then left
  // unwritten.
  if (sqlca.sqlcode != 0) return -1;
  *out = sqlca.sqlerrd[element - 1];
  return 0;
}

}  // namespace

int16_t db_last_serial(int32_t *out) { return sqlca_count(1, out); }
int16_t db_last_rowid(int32_t *out) { return sqlca_count(5, out); }

int16_t db_warning_name(int16_t index, char *buf, size_t size) {
  static const char *const names[] = {"",
                                      "data truncation",
                                      "null value returned",
                                      "into arg count bad",
                                      "no where/incompatible float format",
                                      "non-ANSI statement",
                                      "reserved",
                                      "reserved"};
  if (db_entry.backend != DB_BACKEND_NATIVE) return -3;
  // Names exist for indexes 0 to 7, the first being empty; an index outside that range gives "*"
  // instead of reading past the table.
  const char *name = index >= 0 && index <= 7 ? names[index] : "*";
  if (size == 0) return 0;
  // strncpy adds no terminator when the name fills the space, so the last byte is set separately.
  // With a size of 5, "reserved" becomes "rese". The size of 0 was answered earlier, as size - 1
  // would wrap.
  std::strncpy(buf, name, size - 1);
  buf[size - 1] = '\0';
  return 0;
}

int16_t db_first_warning(int16_t *index, char *buf, size_t size) {
  if (db_entry.backend != DB_BACKEND_NATIVE) return native_only();
  *index = 0;
  // The search starts at element 1 and stops at the first one that is not a blank. If elements 2
  // and 4 are both set, *index becomes 2. When none is set, *index is 0 and buf is not written.
  for (int16_t i = 1; i <= 7 && *index == 0; i++) {
    if (sqlca.sqlwarn[i] != ' ') *index = i;
  }
  if (*index == 0) return 0;
  db_warning_name(*index, buf, size);
  xlat_cstr_from_db(buf);
  return 0;
}

namespace {

// The sqlca row's descriptors and the copies they point at.
DbColumnDesc sqlca_columns[17];
// Static storage, because db_sqlca_row hands out pointers into it. A row stays valid until the
// next call overwrites it, and the caller must not free it.
Sqlca sqlca_copy;

// The length equals the size and is never negative here, so no sqlca column reads as NULL.
void sqlca_column(int i, int16_t type, void *data, int32_t size) {
  sqlca_columns[i] = {};
  sqlca_columns[i].buffer_type = type;
  sqlca_columns[i].buffer = data;
  sqlca_columns[i].buffer_size = size;
  sqlca_columns[i].data_length = size;
}

}  // namespace

int16_t db_sqlca_row(int32_t *count, DbColumnDesc **columns) {
  if (db_entry.backend != DB_BACKEND_NATIVE) return native_only();
  // The work is done on a copy, so the terminator and the character conversions below do not alter
  // the live sqlca, which other functions still read.
  sqlca_copy = sqlca;
  sqlca_copy.sqlerrm[sizeof sqlca_copy.sqlerrm - 1] = '\0';
  sqlca_column(0, DB_VALUE_LONG, &sqlca_copy.sqlcode, 4);
  sqlca_column(1, DB_VALUE_TEXT, sqlca_copy.sqlerrm, sizeof sqlca_copy.sqlerrm);
  sqlca_column(2, DB_VALUE_BYTES, sqlca_copy.sqlerrp, 8);
  // The 17 columns are 3 single fields, then 6 numbers at 3 to 8, then 8 warning bytes at 9 to 16.
  // For example, sqlerrd[2] is column 5 and sqlwarn[7] is column 16.
  for (int i = 0; i < 6; i++) sqlca_column(3 + i, DB_VALUE_LONG, &sqlca_copy.sqlerrd[i], 4);
  for (int i = 0; i < 8; i++) sqlca_column(9 + i, DB_VALUE_BYTES, &sqlca_copy.sqlwarn[i], 1);
  // The server's words come in the client's set.
  auto *native = dynamic_cast<NativeDbConnection *>(current_connection());
  // Without a connection the cast gives null and this step is skipped. It must precede the
  // conversion below, which expects the text already out of the client's set. The descriptors
  // point into the copy, so they show the converted text without being set again.
  if (native != nullptr && native_text_set_converts(native->Texts()) &&
      !native_text_to_sheet(native->Texts(), sqlca_copy.sqlerrm, sizeof sqlca_copy.sqlerrm))
    return db_stmt_fail(DB_ERR_NO_MEMORY);
  xlat_cstr_from_db(sqlca_copy.sqlerrm);
  xlat_from_db(sqlca_copy.sqlerrp, 8);
  xlat_from_db(sqlca_copy.sqlwarn, 8);
  *count = 17;
  *columns = sqlca_columns;
  return 0;
}
