/*
 * Keeps the statement handles in one list sorted by number and remembers the one last used. A
 * handle is made on the session's current connection with a cursor of its own, then prepared,
 * which also describes its result columns, or declared under a cursor name. Calls that take a
 * handle check it against the list first. Failures set a status code and return -1, or -2 when the
 * handle is bad or not found. Texts go to the database in its character set, while names stay in
 * the internal one on the handle.
 */
#include "db/db_stmt.h"

#include <cstring>

#include "db/db_backend.h"
#include "db/db_stmt_impl.h"
#include "foundation/chartables.h"
#include "foundation/pstring.h"

namespace {

DbStmtHandle *handles = nullptr;  // ascending numbers
// The handle last made, found or checked, which lookups try first; null after a handle is freed.
DbStmtHandle *current_handle = nullptr;

DbConnection *current_connection() {
  return db_entry.session == nullptr ? nullptr : db_entry.session->CurrentConnection();
}

void set_code(int16_t code) { db_set_error(nullptr, code); }

// Null matches nothing, not even null, so unnamed handles are never found by name and never clash.
bool same_name(const char *a, const char *b) {
  return a != nullptr && b != nullptr && str_casecmp(a, b) == 0;
}

void free_columns(DbStmtHandle *h) {
  for (int32_t i = 0; i < h->column_count; i++) {
    DbColumnDesc *c = &h->columns[i];
    mem_free_and_null(&c->name);
    // A buffer without the owned flag belongs to someone else and is left alone.
    if ((c->flags & DB_COLUMN_OWNED) && !(c->flags & DB_COLUMN_NO_BUFFER)) {
      mem_free_and_null(&c->buffer);
    }
    mem_free_and_null(&c->callback_name);
  }
  mem_free_and_null(&h->columns);
  h->column_count = 0;
}

// Success makes the found handle current and leaves the status untouched; only a miss sets `code`.
template <typename Match>
int16_t find_handle(Match match, DbStmtHandle **out, int16_t code) {
  *out = nullptr;
  if (current_handle != nullptr && match(current_handle)) {
    *out = current_handle;
    return 0;
  }
  for (DbStmtHandle *h = handles; h != nullptr; h = h->next) {
    if (!match(h)) continue;
    *out = current_handle = h;
    return 0;
  }
  set_code(code);
  return -2;
}

}  // namespace

int16_t db_stmt_fail(int16_t code) {
  set_code(code);
  return -1;
}

// The caller frees the copy. Null text becomes "", so a null result means only that memory ran
// out.
char *db_stmt_copy_to_db(const char *text) {
  char *copy = db_strdup(text == nullptr ? "" : text);
  if (copy != nullptr) xlat_cstr_to_db(copy);
  return copy;
}

// A handle whose cursor is missing is reported like a bad handle, so callers need just one null
// test and return -2.
DbCursor *db_stmt_cursor(DbStmtHandle *h) {
  if (db_stmt_check(h) != 0) return nullptr;
  if (h->cursor == nullptr) set_code(DB_ERR_BAD_HANDLE);
  return h->cursor;
}

DbStmtHandle *db_stmt_first() { return handles; }

DbStmtHandle *db_stmt_current() { return current_handle; }

int16_t db_stmt_new(DbStmtHandle **out) {
  *out = nullptr;
  DbConnection *c = current_connection();
  if (c == nullptr) return db_stmt_fail(DB_ERR_NO_CONNECTION);
  auto *h = static_cast<DbStmtHandle *>(mem_alloc_zero(sizeof(DbStmtHandle)));
  if (h == nullptr) return db_stmt_fail(DB_ERR_NO_MEMORY);
  // A null cursor does not fail here; db_stmt_cursor reports it when the handle is used.
  h->cursor = c->NewCursor();
  // The first gap in the numbers 1, 2, 3, ... of the sorted list.
  DbStmtHandle **link = &handles;
  int32_t number = 1;
  // With handles 1, 2 and 4 the loop stops at 4 with number 3, and the new handle is linked before
  // 4. This keeps the order that the search for a gap relies on.
  for (; *link != nullptr && (*link)->number == number; link = &(*link)->next) number++;
  h->number = number;
  h->next = *link;
  *link = h;
  h->magic = DB_HANDLE_MAGIC;
  *out = current_handle = h;
  return 0;
}

int16_t db_stmt_new_named(DbStmtHandle **out, const char *statement_name) {
  *out = nullptr;
  // Names are compared without regard to case, and before a handle is made, so a clash leaves
  // nothing to undo.
  for (DbStmtHandle *h = handles; h != nullptr; h = h->next) {
    if (same_name(h->statement_name, statement_name)) return db_stmt_fail(DB_ERR_NAME_IN_USE);
  }
  int16_t result = db_stmt_new(out);
  if (result != 0) return result;
  (*out)->statement_name = db_strdup(statement_name);
  // A null copy is an error only when there was a name to copy.
  if ((*out)->statement_name != nullptr || statement_name == nullptr) return 0;
  db_stmt_free(*out);
  *out = nullptr;
  return db_stmt_fail(DB_ERR_NO_MEMORY);
}

// The magic number alone is not enough: the handle must also be in the list. Success makes it
// current.
int16_t db_stmt_check(DbStmtHandle *handle) {
  if (handle != nullptr && handle->magic == DB_HANDLE_MAGIC) {
    if (handle == current_handle) return 0;
    for (DbStmtHandle *h = handles; h != nullptr; h = h->next) {
      if (h != handle) continue;
      current_handle = h;
      return 0;
    }
  }
  set_code(DB_ERR_BAD_HANDLE);
  return -2;
}

int16_t db_stmt_find_by_number(int32_t number, DbStmtHandle **out) {
  return find_handle([=](DbStmtHandle *h) { return h->number == number; }, out, DB_ERR_BAD_HANDLE);
}

int16_t db_stmt_find_by_name(const char *statement_name, DbStmtHandle **out) {
  return find_handle([=](DbStmtHandle *h) { return same_name(h->statement_name, statement_name); },
                     out, DB_ERR_BAD_HANDLE);
}

int16_t db_stmt_find_by_cursor(const char *cursor_name, DbStmtHandle **out) {
  return find_handle([=](DbStmtHandle *h) { return same_name(h->cursor_name, cursor_name); }, out,
                     DB_ERR_CURSOR_NAME);
}

int16_t db_stmt_free(DbStmtHandle *handle) {
  if (db_stmt_check(handle) != 0) return -2;
  // The cursor is closed while it still exists, then destroyed.
  if ((handle->flags & DB_HANDLE_OPEN) && handle->cursor != nullptr) handle->cursor->Close();
  db_destroy(handle->cursor);
  for (DbStmtHandle **link = &handles; *link != nullptr; link = &(*link)->next) {
    if (*link != handle) continue;
    *link = handle->next;
    break;
  }
  free_columns(handle);
  mem_free_and_null(&handle->statement_name);
  mem_free_and_null(&handle->cursor_name);
  handle->magic = 0;
  mem_free_and_null(&handle);
  // The check above made this handle current, so the pointer would otherwise be left dangling.
  current_handle = nullptr;
  return 0;
}

void db_stmt_free_all() {
  while (handles != nullptr) {
    // The cursors went with their connection.
    handles->cursor = nullptr;
    // With the cursor null and the flag cleared, db_stmt_free neither closes nor destroys a
    // cursor. Each call unlinks the head, which ends the loop.
    handles->flags &= ~DB_HANDLE_OPEN;
    db_stmt_free(handles);
  }
}

namespace {

// Reads one column's description from the cursor.
bool describe_column(DbCursor *cursor, DbColumnDesc *c, int32_t index, size_t name_size) {
  c->name = static_cast<char *>(mem_alloc_zero(name_size + 1));
  if (c->name == nullptr) return false;
  cursor->ColumnName(index, c->name, name_size + 1);
  xlat_cstr_from_db(c->name);
  cursor->ColumnType(index, &c->sql_type);
  cursor->ColumnIsMoney(index, &c->is_money);
  cursor->ColumnPrecision(index, &c->precision);
  cursor->ColumnLength(index, &c->length);
  cursor->ColumnScale(index, &c->scale);
  cursor->ColumnRadix(index, &c->radix);
  cursor->ColumnNullable(index, &c->nullable);
  cursor->ColumnFirstField(index, &c->first_field);
  cursor->ColumnLastField(index, &c->last_field);
  cursor->ColumnLeadingPrecision(index, &c->leading_precision);
  // The column starts with no buffer, and the flag keeps free_columns from freeing one.
  c->buffer_size = -1;
  c->flags = DB_COLUMN_NO_BUFFER;
  return true;
}

}  // namespace

// Drops the old columns with their buffers first, so earlier bindings are lost. A statement with
// no result columns ends with none and returns the cursor's own answer. The cursor must not be
// null.
int16_t db_stmt_describe(DbStmtHandle *h) {
  free_columns(h);
  int16_t count = 0;
  int16_t result = h->cursor->ColumnCount(&count);
  if (result < 0 || count <= 0) return result;
  int16_t longest = 0;
  int32_t kind = 0;
  DbConnection *c = current_connection();
  // Without a usable answer from the connection, 128 characters are allowed for a name;
  // describe_column adds one for the NUL.
  if (c == nullptr || c->GetInfo(30, &longest, sizeof longest, &kind) < 0 || longest <= 0) {
    longest = 128;
  }
  h->columns = static_cast<DbColumnDesc *>(
      mem_alloc_zero(static_cast<size_t>(count) * sizeof(DbColumnDesc)));
  if (h->columns == nullptr) return db_stmt_fail(DB_ERR_NO_MEMORY);
  // Set before the loop so that free_columns reaches the names already made if a later one fails;
  // the entries not yet filled are still zero.
  h->column_count = count;
  for (int32_t i = 0; i < count; i++) {
    if (describe_column(h->cursor, &h->columns[i], i, static_cast<size_t>(longest))) continue;
    free_columns(h);
    return db_stmt_fail(DB_ERR_NO_MEMORY);
  }
  return 0;
}

int16_t db_stmt_prepare(DbStmtHandle *handle, const char *sql) {
  DbCursor *cursor = db_stmt_cursor(handle);
  if (cursor == nullptr) return -2;
  char *name = db_stmt_copy_to_db(handle->statement_name);
  char *text = db_stmt_copy_to_db(sql);
  int16_t result = -1;
  if (name == nullptr || text == nullptr) {
    set_code(DB_ERR_NO_MEMORY);
  } else {
    result = cursor->Prepare(name, text);
    if (result >= 0) {
      int16_t described = db_stmt_describe(handle);
      // A failed description replaces the result of a Prepare that worked.
      if (described < 0) result = described;
    }
  }
  mem_free_and_null(&name);
  mem_free_and_null(&text);
  return result;
}

int16_t db_stmt_declare(DbStmtHandle *handle, const char *cursor_name, int16_t scroll,
                        int16_t hold) {
  DbCursor *cursor = db_stmt_cursor(handle);
  if (cursor == nullptr) return -2;
  for (DbStmtHandle *h = handles; h != nullptr; h = h->next) {
    // The handle itself is included, so declaring it again under the same cursor name is refused
    // too.
    if (same_name(h->cursor_name, cursor_name)) return db_stmt_fail(DB_ERR_CURSOR_IN_USE);
  }
  char *name = db_strdup(cursor_name == nullptr ? "" : cursor_name);
  char *translated = db_stmt_copy_to_db(cursor_name);
  int16_t result = -1;
  if (name == nullptr || translated == nullptr) {
    set_code(DB_ERR_NO_MEMORY);
    mem_free_and_null(&name);
  } else {
    mem_free_and_null(&handle->cursor_name);
    // The handle owns `name` from here, so only the translated copy is freed below.
    handle->cursor_name = name;
    result = cursor->Declare(translated, scroll, hold);
  }
  mem_free_and_null(&translated);
  return result;
}
