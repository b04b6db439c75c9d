// 30,000 rows of 6 mixed columns (integer, real, accented text, date,
// text with quotes, an integer that is often NULL) fetched by the script's
// database statement into cells, through the ODBC back end on SQLite and
// on PostgreSQL (a private cluster), each side by side with the database's
// own command-line tool writing the same rows as CSV: `sqlite3 -csv` and
// `psql \copy`. The time is the fetch's (cursor, open, fetch into cells)
// without connecting; the counters give the tool's time and the ratio,
// the resident memory before the first fetch and at its peak, what the
// fetched cells cost the sheet itself (its cell storage and long texts)
// and how many times that cost the fetch's peak growth is. The peak is
// the process's: the memory counters hold for one benchmark run alone
// (a filter naming it, one repetition).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_db_session.h"
#include "bench/script_document.h"
#include "bench/workload_entry.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "shell/foundation_hooks.h"
#include "testsupport/pg_cluster.h"

namespace {

constexpr int kRows = 30000;
constexpr const char *kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
constexpr const char *kPostgresDriver = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so";
constexpr const char *kSelect = "SELECT n, r, s, d, q, z FROM t ORDER BY n";

std::string folder() { return std::string(VORLA_BENCH_CACHE_DIR) + "/dbcells"; }

bool shell(const std::string &command) { return std::system(command.c_str()) == 0; }

// The table's rows, in either database's SQL.
std::string table_sql(const char *series, const char *date) {
  return std::string(
             "CREATE TABLE t (n INTEGER, r DOUBLE PRECISION, s VARCHAR(20), d DATE, "
             "q VARCHAR(30), z INTEGER);") +
         series + " INSERT INTO t SELECT x, x * 1.25, 'caf\xc3\xa9 ' || x, " + date +
         ", 'say \"' || x || '\" ''now''', CASE WHEN x % 3 = 0 THEN NULL ELSE x END FROM g;";
}

// The SQLite file, made once.
std::string sqlite_database() {
  const std::string file = folder() + "/rows.db";
  if (access(file.c_str(), R_OK) == 0) return file;
  shell("mkdir -p '" + folder() + "'");
  const std::string series =
      "CREATE TEMP TABLE g AS WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL "
      "SELECT x + 1 FROM s WHERE x < " +
      std::to_string(kRows) + ") SELECT x FROM s;";
  std::string sql = table_sql(series.c_str(), "date('2000-01-01', '+' || (x % 9000) || ' days')");
  const std::string script = folder() + "/make.sql";
  FILE *out = std::fopen(script.c_str(), "w");
  if (out == nullptr) return "";
  std::fputs(sql.c_str(), out);
  std::fclose(out);
  return shell("sqlite3 '" + file + ".new' < '" + script + "' && mv '" + file + ".new' '" + file +
               "'")
             ? file
             : "";
}

// The cluster, started at the first use and stopped at exit, with the
// table in a UTF-8 database.
const PgCluster *postgres() {
  static PgCluster cluster;
  static const bool started = [] {
    std::string error;
    if (!pg_available() || !pg_cluster_start(&cluster, &error)) return false;
    std::atexit([] { pg_cluster_stop(&cluster); });
    const std::string series =
        "CREATE TEMP TABLE g AS SELECT generate_series(1, " + std::to_string(kRows) + ") AS x;";
    return pg_cluster_sql(cluster, "postgres",
                          "CREATE DATABASE rows ENCODING 'UTF8' TEMPLATE template0 "
                          "LC_COLLATE 'C' LC_CTYPE 'C'") &&
           pg_cluster_sql(cluster, "rows",
                          "SET client_encoding TO 'UTF8';" +
                              table_sql(series.c_str(), "DATE '2000-01-01' + x % 9000"));
  }();
  return started ? &cluster : nullptr;
}

// Resident memory now, in MB of 2^20 bytes (as the peak).
double resident_mb() {
  long pages = 0, resident = 0;
  FILE *statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// What the document's cells cost the sheet: its cell storage and the
// blocks of its long texts, in MB of 2^20 bytes.
double sheet_mb(const WorksheetDocument *document) {
  size_t bytes = cell_storage_bytes(document);
  for (int p = 0; p < document->sheet_count; p++) {
    const SheetRecord &sheet = document->sheets[p];
    for (int r = 0; r <= sheet.last_row; r++) {
      RowVector *row = sheet.rows[r];
      if (row == nullptr) continue;
      for (int c = row->first; c <= row->last; c++) {
        const CellSlot *slot = row_slot(row, c);
        if (cell_kind(slot->state) == CELL_LONG_TEXT) bytes += slot->value.long_text[0] + 1u;
      }
    }
  }
  return static_cast<double>(bytes) / 1048576.0;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Connects by `connection` (the benchmarks' shared session let go), then
// each iteration fetches the rows into cells and runs the peer's command
// line: the time is the fetch's, the counters the peer's and the ratio.
void fetch_against(benchmark::State &state, const std::string &connection,
                   const std::string &peer) {
  if (!workload_commands_loaded()) return state.SkipWithError("no commands file");
  shell_install_foundation_hooks();
  bench_db_release();
  ScriptDocument script;
  if (!script_document_run("SQL BACKEND 2; SQL DRIVER \"" + connection + "\""))
    return state.SkipWithError("no connection");
  const std::string fetch = std::string("SQL CURSOR \"k\" AS \"") + kSelect +
                            "\"; SQL OPEN \"k\"; SQL FETCH ALL FROM \"k\" INTO A1";
  double ours = 0, theirs = 0;
  const double before_mb = resident_mb();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool fetched = script_document_run(fetch);
    ours += seconds_since(start);
    state.PauseTiming();
    script_document_run("SQL FREE \"k\"");
    const auto peer_start = std::chrono::steady_clock::now();
    if (!fetched || !shell(peer)) state.SkipWithError("a fetch failed");
    theirs += seconds_since(peer_start);
    state.ResumeTiming();
  }
  const double cells_mb = sheet_mb(script.doc);
  script_document_run("SQL DISCONNECT");
  const double n = static_cast<double>(state.iterations());
  state.counters["peer_ms"] = theirs / n * 1e3;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  state.counters["rows/s"] = benchmark::Counter(kRows * n, benchmark::Counter::kIsRate);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["before_MB"] = before_mb;
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["sheet_MB"] = cells_mb;
  state.counters["growth/sheet"] =
      cells_mb > 0 ? (state.counters["peak_MB"] - before_mb) / cells_mb : 0;
}

void BM_SqliteRowsIntoCellsAgainstSqlite3Csv(benchmark::State &state) {
  const std::string file = sqlite_database();
  if (file.empty() || access(kSqliteDriver, R_OK) != 0)
    return state.SkipWithError("no SQLite or its ODBC driver");
  fetch_against(state, std::string("DRIVER=") + kSqliteDriver + ";Database=" + file,
                "sqlite3 -csv '" + file + "' '" + kSelect + "' > /dev/null");
}

void BM_PostgresRowsIntoCellsAgainstPsqlCopy(benchmark::State &state) {
  const PgCluster *c = postgres();
  if (c == nullptr || access(kPostgresDriver, R_OK) != 0)
    return state.SkipWithError("no PostgreSQL or its ODBC driver");
  const std::string port = std::to_string(c->port);
  fetch_against(state,
                std::string("DRIVER=") + kPostgresDriver + ";Servername=" + c->directory +
                    ";Port=" + port + ";Database=rows;Username=" + c->user,
                std::string(pg_bin_directory) + "/psql -q -h " + c->directory + " -p " + port +
                    " -U " + c->user + " -d rows -c \"\\copy (" + kSelect +
                    ") TO '/dev/null' CSV\"");
}

BENCHMARK(BM_SqliteRowsIntoCellsAgainstSqlite3Csv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostgresRowsIntoCellsAgainstPsqlCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
