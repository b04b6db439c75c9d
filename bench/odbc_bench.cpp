// Rows and large objects from SQLite through the ODBC back end (iODBC and
// the SQLite driver), side by side with the sqlite3 shell doing the same:
// 32,768 rows of 10 columns fetched into bound columns against
// `sqlite3 -csv`, and a 50 MB BLOB into a file against sqlite3's
// writefile(). The database is made once with sqlite3 and kept in the
// build tree. The peers run as programs of their own, so every rate is
// of real time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "db/db_backend.h"
#include "db/db_hooks.h"
#include "db/db_stmt.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "graphics/dl_open.h"

namespace {

constexpr int kRows = 32768;
constexpr long kBlobBytes = 50L << 20;
const std::string kDir = std::string(VORLA_BENCH_CACHE_DIR) + "/odbc";
const std::string kDatabase = kDir + "/bench.db";

bool shell(const std::string &command) { return std::system(command.c_str()) == 0; }

// The database, the private ODBC configuration and the ODBC session.
bool prepare() {
  static bool ready = false;
  if (ready) return true;
  if (access("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", R_OK) != 0) return false;
  shell("mkdir -p '" + kDir + "'");
  if (access(kDatabase.c_str(), R_OK) != 0) {
    std::string sql =
        "CREATE TABLE t (a INTEGER, b REAL, c TEXT, d INTEGER, e REAL, f TEXT, g INTEGER, "
        "h REAL, i TEXT, j INTEGER);"
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 32768) "
        "INSERT INTO t SELECT x, x * 1.5, 'row ' || x, x, x / 3.0, 'text', x, x, 'abc', x "
        "FROM n;"
        "CREATE TABLE big (data BLOB); INSERT INTO big VALUES (zeroblob(52428800));";
    if (!shell("sqlite3 '" + kDatabase + "' \"" + sql + "\"")) return false;
  }
  std::ofstream(kDir + "/odbcinst.ini")
      << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
  std::ofstream(kDir + "/odbc.ini")
      << "[ODBC Data Sources]\nBench=SQLite3\n\n[Bench]\n"
      << "Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nDatabase=" << kDatabase << "\n";
  for (const char *name : {"ODBCINI", "SYSODBCINI"}) setenv(name, (kDir + "/odbc.ini").c_str(), 1);
  for (const char *name : {"ODBCINSTINI", "SYSODBCINSTINI"}) {
    setenv(name, (kDir + "/odbcinst.ini").c_str(), 1);
  }
  db_hooks.library_open = dl_open;
  db_hooks.library_symbol = dl_symbol;
  msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr));
  char error[256] = {};
  if (db_select_backend(DB_BACKEND_ODBC, error, sizeof error) != 0) return false;
  ready = db_connect("Bench", "", "", 0) == 0;
  return ready;
}

void BM_OdbcRowsIntoColumns(benchmark::State &state) {
  if (!prepare()) return state.SkipWithError("no SQLite ODBC driver");
  for (auto _ : state) {
    DbStmtHandle *h = nullptr;
    db_stmt_new(&h);
    db_stmt_prepare(h, "SELECT * FROM t");
    db_stmt_bind_all(h, 1);
    db_stmt_open(h, 0, nullptr);
    int rows = 0;
    while (db_stmt_fetch(h, 1, 0) == 0) rows++;
    if (rows != kRows) state.SkipWithError("short read");
    db_stmt_free(h);
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

void BM_Sqlite3CsvRows(benchmark::State &state) {
  if (!prepare()) return state.SkipWithError("no SQLite ODBC driver");
  for (auto _ : state) shell("sqlite3 -csv '" + kDatabase + "' 'SELECT * FROM t' > /dev/null");
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

void BM_OdbcBlobIntoFile(benchmark::State &state) {
  if (!prepare()) return state.SkipWithError("no SQLite ODBC driver");
  std::string file = kDir + "/blob.out";
  for (auto _ : state) {
    DbStmtHandle *h = nullptr;
    db_stmt_new(&h);
    db_stmt_prepare(h, "SELECT data FROM big");
    db_stmt_bind_by_name(h, "data", DB_VALUE_BINARY_FILE, file.data(), -1, 0);
    db_stmt_open(h, 0, nullptr);
    if (db_stmt_fetch(h, 1, 0) != 0) state.SkipWithError("no blob");
    db_stmt_free(h);
  }
  state.counters["MB/s"] =
      benchmark::Counter(kBlobBytes / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Sqlite3WritefileBlob(benchmark::State &state) {
  if (!prepare()) return state.SkipWithError("no SQLite ODBC driver");
  std::string file = kDir + "/blob.peer";
  for (auto _ : state) {
    shell("sqlite3 '" + kDatabase + "' \"SELECT writefile('" + file +
          "', data) FROM big\" >/dev/null");
  }
  state.counters["MB/s"] =
      benchmark::Counter(kBlobBytes / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_OdbcRowsIntoColumns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3CsvRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OdbcBlobIntoFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3WritefileBlob)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
