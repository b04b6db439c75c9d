/*
 * Provides one test table in a SQLite file and in a PostgreSQL cluster, and measures what fetching
 * it costs. The two source functions build the table at first use, then fill in the ODBC
 * connection string and the shell commands of the database's own tool. A caller takes a watch
 * before the work and passes it to db_fetch_keep_best afterwards, which keeps the lowest readings;
 * db_fetch_run_peer does both around a command. The report turns those minima into counters.
 * Memory is measured by the first begin and end pair alone, as the measured flag turns later pairs
 * into no-ops.
 */
#include "bench/db_fetch_rows.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "testsupport/pg_cluster.h"

// Our fetch and the tools run this same text. It is pasted between single quotes for sqlite3 and
// between double quotes for psql, so it must contain neither kind. The ORDER BY gives both sides
// the same row order.
const char *const db_fetch_select = "SELECT n, r, s, d, q, z, k, f, c, e FROM t ORDER BY n";

namespace {

// Fixed multiarch paths for x86-64; where a driver is not at its path, that database's benchmarks
// are skipped.
constexpr const char *kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
constexpr const char *kPostgresDriver = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so";

std::string folder() { return std::string(VORLA_BENCH_CACHE_DIR) + "/dbcells"; }

// True only for exit status 0. std::system waits for the command, which is what brings its CPU
// time into RUSAGE_CHILDREN.
bool shell(const std::string &command) { return std::system(command.c_str()) == 0; }

// The table's rows, in either database's SQL.
std::string table_sql(const char *series, const char *date) {
  // The series must leave a table g with a column x, and the date is an expression over x. Row 6
  // gets r 7.5, f 0.75, k 6, c 'c6', e -6 and a NULL z, because 6 divides by 3; q holds both kinds
  // of quotes, which a CSV writer has to handle.
  return std::string(
             "CREATE TABLE t (n INTEGER, r DOUBLE PRECISION, s VARCHAR(20), d DATE, "
             "q VARCHAR(30), z INTEGER, k INTEGER, f DOUBLE PRECISION, c VARCHAR(10), "
             "e INTEGER);") +
         series + " INSERT INTO t SELECT x, x * 1.25, 'caf\xc3\xa9 ' || x, " + date +
         ", 'say \"' || x || '\" ''now''', CASE WHEN x % 3 = 0 THEN NULL ELSE x END, x % 1000, "
         "x / 8.0, 'c' || (x % 97), -x FROM g;";
}

// The SQLite file, made once.
std::string sqlite_database() {
  const std::string file = folder() + "/rows10.db";
  // An existing file is taken as it is, so a change to the table's SQL or to the row count takes
  // effect only once the old file is deleted or the name changed.
  if (access(file.c_str(), R_OK) == 0) return file;
  shell("mkdir -p '" + folder() + "'");
  const std::string series =
      "CREATE TEMP TABLE g AS WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL "
      "SELECT x + 1 FROM s WHERE x < " +
      std::to_string(kDbFetchRows) + ") SELECT x FROM s;";
  // The dates cycle through 9000 days from 2000-01-01: row 1 has 2000-01-02 and row 9000 is back
  // at the first day. The PostgreSQL expression gives the same dates.
  std::string sql = table_sql(series.c_str(), "date('2000-01-01', '+' || (x % 9000) || ' days')");
  // The SQL contains both kinds of quotes, so it reaches sqlite3 through a file rather than the
  // command line.
  const std::string script = folder() + "/make.sql";
  FILE *out = std::fopen(script.c_str(), "w");
  if (out == nullptr) return "";
  std::fputs(sql.c_str(), out);
  std::fclose(out);
  // Built under another name and renamed only on success, so an interrupted build is not taken for
  // a finished table by the next run.
  return shell("sqlite3 '" + file + ".new' < '" + script + "' && mv '" + file + ".new' '" + file +
               "'")
             ? file
             : "";
}

// The cluster, started at the first use and stopped at exit, with the
// table in a UTF-8 database.
const PgCluster *postgres() {
  static PgCluster cluster;
  // Runs once per process. A failure is remembered too: later calls return nullptr without another
  // try.
  static const bool started = [] {
    std::string error;
    if (!pg_available() || !pg_cluster_start(&cluster, &error)) return false;
    // Registered as soon as the cluster runs, so it is stopped even if making the table fails
    // below.
    std::atexit([] { pg_cluster_stop(&cluster); });
    const std::string series = "CREATE TEMP TABLE g AS SELECT generate_series(1, " +
                               std::to_string(kDbFetchRows) + ") AS x;";
    // template0 allows an encoding and locale other than the server's defaults. The table needs a
    // second call, as it goes into the new database.
    return pg_cluster_sql(cluster, "postgres",
                          "CREATE DATABASE rows ENCODING 'UTF8' TEMPLATE template0 "
                          "LC_COLLATE 'C' LC_CTYPE 'C'") &&
           pg_cluster_sql(cluster, "rows",
                          "SET client_encoding TO 'UTF8';" +
                              table_sql(series.c_str(), "DATE '2000-01-01' + x % 9000"));
  }();
  return started ? &cluster : nullptr;
}

double seconds(const timeval &t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// For children the system counts only those that have ended and been waited for, so a reading
// belongs after shell() has returned.
double cpu_seconds(bool children) {
  struct rusage usage {};
  getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of the server: the process's own and its reaped
// children's, and those of its children still running (the backends, the
// benchmark's connection's among them), in clock ticks.
double server_cpu_seconds(pid_t server) {
  // Without a server process the cost is 0, and the report then leaves out the server counters.
  if (server <= 0) return 0;
  DIR *proc = opendir("/proc");
  if (proc == nullptr) return 0;
  long ticks = 0;
  while (const dirent *entry = readdir(proc)) {
    const long pid = std::atol(entry->d_name);
    // Entries such as "self" read as 0 and are passed over.
    if (pid <= 0) continue;
    char name[64], line[1024];
    std::snprintf(name, sizeof name, "/proc/%ld/stat", pid);
    FILE *stat = std::fopen(name, "r");
    // A process can end between the directory read and this open; it is skipped.
    if (stat == nullptr) continue;
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    // The name in parentheses may itself hold spaces and parentheses, so the fields are counted
    // from the last one.
    const char *fields = read ? std::strrchr(line, ')') : nullptr;
    long parent = 0, user = 0, system = 0, children_user = 0, children_system = 0;
    // After the name: state, parent, ten fields, then the four times.
    if (fields == nullptr ||
        std::sscanf(fields + 2, "%*c %ld %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld %ld %ld",
                    &parent, &user, &system, &children_user, &children_system) != 5)
      continue;
    // When a backend ends and is reaped, its time moves from its own entry to the server's
    // children times, so it stays in the sum and is not counted twice.
    if (pid == server) ticks += user + system + children_user + children_system;
    if (parent == server) ticks += user + system;
  }
  closedir(proc);
  // With 100 ticks a second, 250 ticks are 2.5 s and nothing under 10 ms shows.
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of /proc/self/status in kB, as MB.
double status_mb(const char *field) {
  FILE *status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kb = 0;
  const size_t length = std::strlen(field);
  // The field name includes its colon, and atol skips the blanks after it and stops before the
  // unit: "VmRSS: 204800 kB" gives 200. A field that is not found gives 0.
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, field, length) == 0) kb = std::atol(line + length);
  std::fclose(status);
  return static_cast<double>(kb) / 1024.0;
}

}  // namespace

bool db_fetch_sqlite(benchmark::State &state, DbFetchSource *source) {
  const std::string file = sqlite_database();
  if (file.empty() || access(kSqliteDriver, R_OK) != 0) {
    state.SkipWithError("no SQLite or its ODBC driver");
    return false;
  }
  source->connection = std::string("DRIVER=") + kSqliteDriver + ";Database=" + file;
  const std::string tool = "sqlite3 -csv '" + file + "' '";
  source->peer = tool + db_fetch_select + "' > /dev/null";
  // The same tool with a query of one row shows what starting it costs.
  source->peer_empty = tool + "SELECT 1' > /dev/null";
  return true;
}

bool db_fetch_postgres(benchmark::State &state, DbFetchSource *source) {
  const PgCluster *c = postgres();
  if (c == nullptr || access(kPostgresDriver, R_OK) != 0) {
    state.SkipWithError("no PostgreSQL or its ODBC driver");
    return false;
  }
  const std::string port = std::to_string(c->port);
  source->connection = std::string("DRIVER=") + kPostgresDriver + ";Servername=" + c->directory +
                       ";Port=" + port + ";Database=rows;Username=" + c->user;
  // \copy runs in psql, so the rows travel to the client as they do in our fetch, and /dev/null is
  // the client's.
  const std::string tool = std::string(pg_bin_directory) + "/psql -q -h " + c->directory + " -p " +
                           port + " -U " + c->user + " -d rows -c \"\\copy (";
  source->peer = tool + db_fetch_select + ") TO '/dev/null' CSV\"";
  source->peer_empty = tool + "SELECT 1) TO '/dev/null' CSV\"";
  // The process id lets the watches add the server's CPU time, which neither client's own figures
  // include.
  source->server = c->pid;
  return true;
}

DbFetchWatch db_fetch_watch(bool children, pid_t server) {
  // The server is read first and last: its reading stays out of the rest.
  const double server_cpu = server_cpu_seconds(server);
  return {std::chrono::steady_clock::now(), cpu_seconds(children), server_cpu, children, server};
}

void db_fetch_keep_best(const DbFetchWatch &watch, DbFetchCost *best) {
  // The clock stops first, which keeps the walk through /proc out of the wall time.
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - watch.start).count();
  const double cpu = cpu_seconds(watch.children) - watch.cpu;
  const double server = server_cpu_seconds(watch.server_pid) - watch.server;
  // Each minimum is kept by itself, so the best wall and CPU times may come from different trials.
  best->wall = std::min(best->wall, wall);
  best->cpu = std::min(best->cpu, cpu);
  best->server = std::min(best->server, server);
}

bool db_fetch_run_peer(const std::string &command, pid_t server, DbFetchCost *best) {
  const DbFetchWatch watch = db_fetch_watch(true, server);
  // The cost is recorded even if the command fails; the caller has to check the result.
  const bool ran = shell(command);
  db_fetch_keep_best(watch, best);
  return ran;
}

void db_fetch_report(benchmark::State &state, const DbFetchCost &ours, const DbFetchCost &peer,
                     const DbFetchCost &peer_start) {
  state.counters["wall_ms"] = ours.wall * 1e3;
  state.counters["cpu_ms"] = ours.cpu * 1e3;
  state.counters["peer_wall_ms"] = peer.wall * 1e3;
  state.counters["peer_cpu_ms"] = peer.cpu * 1e3;
  state.counters["peer_start_cpu_ms"] = peer_start.cpu * 1e3;
  // Below 1 we are faster: 300 ms against 400 ms gives 0.75. The tool's start-up cost is reported
  // but not subtracted.
  state.counters["wall_ratio"] = ours.wall / peer.wall;
  state.counters["cpu_ratio"] = ours.cpu / peer.cpu;
  if (ours.server > 0 || peer.server > 0) {
    state.counters["server_cpu_ms"] = ours.server * 1e3;
    state.counters["peer_server_cpu_ms"] = peer.server * 1e3;
    state.counters["cpu_with_server_ratio"] = (ours.cpu + ours.server) / (peer.cpu + peer.server);
  }
  state.counters["rows/s"] = benchmark::Counter(
      kDbFetchRows * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void db_fetch_memory_begin(DbFetchMemory *memory) {
  if (memory->measured) return;
  // Writing 5 to clear_refs resets the peak resident size.
  FILE *refs = std::fopen("/proc/self/clear_refs", "w");
  // If the file cannot be opened, the peak is not reset and may date from before the fetch.
  if (refs != nullptr) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
  memory->before_mb = status_mb("VmRSS:");
}

void db_fetch_memory_end(DbFetchMemory *memory) {
  if (memory->measured) return;
  // VmHWM is the highest resident size since the reset, so memory already released again still
  // counts.
  memory->peak_mb = status_mb("VmHWM:");
  memory->measured = true;
}
