// What the entry layer's statement files share.
#ifndef VORLA_DB_DB_STMT_IMPL_H
#define VORLA_DB_DB_STMT_IMPL_H

#include "db/db_stmt.h"

// The cursor of a valid handle, or null with code 16 set (the caller
// answers -2).
DbCursor *db_stmt_cursor(DbStmtHandle *handle);
// The handle last checked or found, or null.
DbStmtHandle *db_stmt_current();
// Sets the code's status on the session; -1.
int16_t db_stmt_fail(int16_t code);
// A copy in the database client's character set ("" for null), or null.
char *db_stmt_copy_to_db(const char *text);
// Describes the handle's columns after a prepare or catalog query.
int16_t db_stmt_describe(DbStmtHandle *handle);

#endif
