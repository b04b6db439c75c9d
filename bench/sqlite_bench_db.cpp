/*
 * Makes the SQLite test database once with the sqlite3 shell, then reuses the file in later runs.
 * sqlite_bench_prepare drives the rest in a fixed order: folder, database, ODBC configuration,
 * connection. The ini files and environment variables are written once per process and must be in
 * place before the ODBC back end connects.
 */
#include "bench/sqlite_bench_db.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "bench/bench_db_session.h"
#include "bench/native_bench_db.h"
#include "db/db_backend.h"

namespace {

constexpr const char *kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Ten columns of every kind the back end fetches, `n` rows of them.
std::string rows_table(const char *name, int n) {
  // The recursive query counts x from 1 to n, and each row derives from x: row 3 holds 3, 4.5,
  // 'row 3' and so on. The seed row is unconditional, so even n = 0 inserts one row.
  return std::string("CREATE TABLE ") + name +
         " (a INTEGER, b REAL, c TEXT, d INTEGER, e REAL, f TEXT, g INTEGER, h REAL, i TEXT, "
         "j INTEGER);"
         "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
         std::to_string(n) + ") INSERT INTO " + name +
         " SELECT x, x * 1.5, 'row ' || x, x, x / 3.0, 'text', x, x, 'abc', x FROM n;";
}

std::string catalog_tables() {
  std::string sql;
  for (int i = 1; i <= kBenchCatalogTables; i++) {
    sql += "CREATE TABLE c" + std::to_string(i) +
           " (id INTEGER PRIMARY KEY, name TEXT, amount REAL, day DATE, note TEXT);";
  }
  return sql;
}

bool make_database() {
  // In bigtext, hex() turns each zero byte into two '0' characters, so half of kBenchLobBytes
  // (26,214,400) gives 52,428,800 letters.
  const std::string sql = rows_table("t", kBenchRows) + rows_table("m", kBenchMillionRows) +
                          "CREATE TABLE big (data BLOB); INSERT INTO big VALUES (zeroblob(" +
                          std::to_string(kBenchLobBytes) +
                          "));"
                          "CREATE TABLE bigtext (body TEXT); INSERT INTO bigtext VALUES "
                          "(replace(hex(zeroblob(" +
                          std::to_string(kBenchLobBytes / 2) + ")), '0', 'a'));" + catalog_tables();
  const std::string script = sqlite_bench_dir() + "/make.sql";
  std::ofstream(script) << sql;
  // Built under another name and moved only on success, since sqlite_bench_prepare takes any
  // readable file of the final name as complete.
  const std::string made = sqlite_bench_database() + ".new";
  return sqlite_bench_shell("rm -f '" + made + "' && sqlite3 '" + made + "' < '" + script +
                            "' && mv '" + made + "' '" + sqlite_bench_database() + "'");
}

void write_odbc_configuration() {
  const std::string dir = sqlite_bench_dir();
  std::ofstream(dir + "/odbcinst.ini") << "[SQLite3]\nDriver=" << kDriver << "\n";
  std::ofstream(dir + "/odbc.ini")
      << "[ODBC Data Sources]\nBench=SQLite3\nRows=SQLite3\n\n"
      << "[Bench]\nDriver=" << kDriver << "\nDatabase=" << sqlite_bench_database() << "\n\n"
      << "[Rows]\nDriver=" << kDriver << "\nDatabase=" << native_bench_database() << "\n";
  for (const char *name : {"ODBCINI", "SYSODBCINI"}) setenv(name, (dir + "/odbc.ini").c_str(), 1);
  for (const char *name : {"ODBCINSTINI", "SYSODBCINSTINI"}) {
    setenv(name, (dir + "/odbcinst.ini").c_str(), 1);
  }
}

}  // namespace

std::string sqlite_bench_dir() { return std::string(VORLA_BENCH_CACHE_DIR) + "/odbc"; }

// Named by what it holds, so that a database of fewer tables is made anew.
std::string sqlite_bench_database() { return sqlite_bench_dir() + "/bench-m-lob-catalog.db"; }

bool sqlite_bench_shell(const std::string &command) { return std::system(command.c_str()) == 0; }

bool sqlite_bench_prepare(const char *source) {
  static bool made = false;
  if (!made) {
    if (access(kDriver, R_OK) != 0) return false;
    sqlite_bench_shell("mkdir -p '" + sqlite_bench_dir() + "'");
    if (access(sqlite_bench_database().c_str(), R_OK) != 0 && !make_database()) return false;
    write_odbc_configuration();
    // Set only after every step, so a failed call is retried; later calls just connect, perhaps to
    // another source.
    made = true;
  }
  return bench_db_use(DB_BACKEND_ODBC, source);
}
