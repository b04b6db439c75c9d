// SERIAL columns: a row inserted with 0 or NULL there takes the next
// number, by a trigger made with the table; an INSERT reports the number
// its row took.
#include <string>

#include "sqlclient/tests/standin/standin_engine_impl.h"

namespace {

std::string identifier(const std::string &name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The SERIAL column of a table, empty when it has none.
std::string serial_column(sqlite3 *db, const std::string &table) {
  sqlite3_stmt *stmt = nullptr;
  std::string column;
  if (sqlite3_prepare_v2(db,
                         "select name from pragma_table_info(?) "
                         "where lower(type) like 'serial%' order by cid",
                         -1, &stmt, nullptr) != SQLITE_OK)
    return column;
  sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(stmt) == SQLITE_ROW)
    column = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  return column;
}

// The table a statement names after `words` leading words.
std::string table_of(const std::string &text, int words) {
  return eng_word(eng_sqlite_text(text), words);
}

}  // namespace

int eng_serial_trigger(StandinEngine *e, const std::string &create_text) {
  bool temp = eng_word(create_text, 1) == "temp";
  std::string table = table_of(create_text, temp ? 3 : 2);
  std::string column = serial_column(e->db, table);
  if (column.empty()) return 0;
  std::string t = identifier(table), c = identifier(column);
  std::string sql = std::string("create ") + (temp ? "temp " : "") + "trigger " +
                    identifier(table + "_serial") + " after insert on " + t + " when new." + c +
                    " is null or new." + c + " = 0 begin update " + t + " set " + c +
                    " = (select coalesce(max(" + c + "), 0) + 1 from " + t +
                    ") where rowid = new.rowid; end";
  if (sqlite3_exec(e->db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return 0;
  eng_sqlite_error(e, e->db);
  return -1;
}

int64_t eng_serial_value(StandinEngine *e, const std::string &insert_text) {
  std::string table = table_of(insert_text, 2);
  std::string column = serial_column(e->db, table);
  if (column.empty()) return 0;
  std::string sql = "select " + identifier(column) + " from " + identifier(table) +
                    " where rowid = last_insert_rowid()";
  sqlite3_stmt *stmt = nullptr;
  int64_t value = 0;
  if (sqlite3_prepare_v2(e->db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return value;
}
