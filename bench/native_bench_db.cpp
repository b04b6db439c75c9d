/*
 * Generates an SQL script, has the sqlite3 shell turn it into a database file and picks how much
 * of it a run reads. native_bench_prepare must succeed before anything opens the file. The file
 * always holds the full data; the environment only changes the sizes that native_bench_sizes
 * returns.
 */
#include "bench/native_bench_db.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "bench/sqlite_bench_db.h"

namespace {

constexpr const char *kColumns =
    "(a INTEGER, b FLOAT, c VARCHAR(20), d SMALLINT, e DECIMAL(16,2), f CHAR(10), g INTEGER, "
    "h FLOAT, i VARCHAR(10), j INTEGER)";

// The recursive query counts x from 1 to kNativeRows and derives every column from it: row 2 gets
// b 3.0, c 'row 2' and e 2.5. Taking x modulo 1000 keeps d within a SMALLINT.
std::string rows_sql() {
  return std::string("CREATE TABLE t ") + kColumns + "; CREATE UNIQUE INDEX t_a ON t (a);" +
         "CREATE TABLE ins " + kColumns +
         "; WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
         std::to_string(kNativeRows) +
         ") INSERT INTO t SELECT x, x * 1.5, 'row ' || x, x % 1000, x * 1.25, 'text', x, "
         "x / 3.0, 'abc', x FROM n;";
}

// zeroblob makes SQLite fill the values itself, so the script stays small.
std::string lob_sql() {
  return "CREATE TABLE big (id INTEGER, data BLOB); INSERT INTO big VALUES (1, zeroblob(" +
         std::to_string(kNativeLobBytes) + ")), (2, zeroblob(" +
         std::to_string(kNativeShortLobBytes) + "));";
}

std::string catalog_sql() {
  std::string sql;
  for (int i = 1; i <= kNativeCatalogTables; i++) {
    const std::string n = std::to_string(i);
    sql += "CREATE TABLE c" + n +
           " (id INTEGER PRIMARY KEY, name VARCHAR(40), amount FLOAT, day DATE, "
           "note VARCHAR(100)); CREATE INDEX c" +
           n + "x ON c" + n + " (name, day);";
  }
  return sql;
}

// Unset or exactly "0" means a short run; any other value, even an empty one, means a full run.
bool full_run() {
  const char *full = std::getenv("VORLA_NATIVE_BENCH_FULL");
  return full != nullptr && std::strcmp(full, "0") != 0;
}

}  // namespace

NativeBenchSizes native_bench_sizes() {
  if (full_run()) return {kNativeRows, 10000, nullptr, kNativeCatalogTables, 1, kNativeLobBytes};
  // These must agree with the SQL above: "c1" names one table, and id 2 is the short value.
  return {2048, 100, "c1", 1, 2, kNativeShortLobBytes};
}

std::string native_bench_dir() { return std::string(VORLA_BENCH_CACHE_DIR) + "/native"; }

std::string native_bench_database() { return native_bench_dir() + "/vbench.db"; }

bool native_bench_prepare() {
  // Set only on success, so a failed call is tried again by the next one.
  static bool made = false;
  if (made) return true;
  const std::string dir = native_bench_dir();
  sqlite_bench_shell("mkdir -p '" + dir + "/vbench.dbs'");
  // An existing file is reused as it is, so changed SQL or sizes take effect only after it is
  // deleted.
  if (access(native_bench_database().c_str(), R_OK) != 0) {
    const std::string script = dir + "/make.sql";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the shell reads it.
    std::ofstream(script) << rows_sql() << lob_sql() << catalog_sql();
    const std::string made_file = native_bench_database() + ".new";
    // Built under another name and moved into place only if sqlite3 succeeds, so an interrupted
    // build is not taken for a finished one.
    if (!sqlite_bench_shell("rm -f '" + made_file + "' && sqlite3 '" + made_file + "' < '" +
                            script + "' && mv '" + made_file + "' '" + native_bench_database() +
                            "'"))
      return false;
  }
  // The engine started on pipes opens vbench.dbs/data.db in its working
  // directory: the same file.
  made = sqlite_bench_shell("ln -sfn ../vbench.db '" + dir + "/vbench.dbs/data.db'");
  return made;
}
