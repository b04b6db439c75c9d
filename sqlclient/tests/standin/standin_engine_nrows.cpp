// Row counts of the catalog: a table's number of rows as the catalog's
// nrows, counted when asked (the server keeps it up to date by itself).
#include <cstring>
#include <string>

#include "sqlclient/tests/standin/standin_engine_impl.h"

namespace {

// standin_nrows(name, type)
void row_count(sqlite3_context *context, int, sqlite3_value **argv) {
  const char *name = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
  const char *type = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
  sqlite3_int64 rows = 0;
  if (name != nullptr && type != nullptr && std::strcmp(type, "table") == 0) {
    std::string sql = "select count(*) from \"";
    for (const char *p = name; *p != '\0'; ++p)
      sql += *p == '"' ? std::string("\"\"") : std::string(1, *p);
    sql += "\"";
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(context), sql.c_str(), -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      rows = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
  }
  sqlite3_result_int64(context, rows);
}

}  // namespace

void eng_register_row_counts(sqlite3 *db) {
  sqlite3_create_function(db, "standin_nrows", 2, SQLITE_UTF8, nullptr, row_count, nullptr,
                          nullptr);
}
