/*
 * Ties a cursor to its connection: statuses pass up to it, and the destructor removes the cursor
 * from it before freeing the cursor's texts.
 */
#include "db/db_classes.h"

DbCursor::DbCursor(DbConnection *connection, DbMonitor *monitor)
    : DbReporter(connection->MessageHook()), monitor_(monitor), connection_(connection) {}

void DbCursor::PassUp(const DbStatus *status) { connection_->SetStatus(status); }

DbCursor::~DbCursor() {
  connection_->RemoveCursor(Id());
  mem_free_and_null(&cursor_name_);
  mem_free_and_null(&sql_text_);
  mem_free_and_null(&statement_name_);
}

char *DbCursor::SqlText() const { return db_strdup(sql_text_); }
