// The rows the database fetch benchmarks read: 100,000 rows of 10 mixed
// columns (integer, real, accented text, date, text with quotes, an
// integer that is often NULL, two more integers, a real and a short text)
// in a SQLite file and in a private PostgreSQL
// cluster, the ODBC connection string of each, and the command line of
// each database's own tool writing the same rows as CSV (`sqlite3 -csv`,
// `psql \copy`). The fetches are timed in wall time and in CPU time (the
// process's own, the tool's as a waited-for child's, and a server's: its
// processes' own and its reaped children's), the best of the trials kept:
// CPU time hardly moves with the machine's load.
#ifndef VORLA_BENCH_DB_FETCH_ROWS_H
#define VORLA_BENCH_DB_FETCH_ROWS_H

#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <chrono>
#include <string>

constexpr int kDbFetchRows = 100000;
extern const char *const db_fetch_select;

// A database holding the rows: how ODBC reaches it, the tool's command
// line for the rows and for none of them (its start-up and connection),
// and its server's process (0: none, the database in the process).
struct DbFetchSource {
  std::string connection, peer, peer_empty;
  pid_t server = 0;
};

// False, the state skipped with the reason, when the database, its tool or
// its ODBC driver is missing.
bool db_fetch_sqlite(benchmark::State &state, DbFetchSource *source);
bool db_fetch_postgres(benchmark::State &state, DbFetchSource *source);

// The least wall, CPU and server CPU seconds of the trials so far.
struct DbFetchCost {
  double wall = 1e30, cpu = 1e30, server = 1e30;
};

// A trial under way: its start in wall time, in CPU time of the process
// (self) or of its waited-for children, and in the server's CPU time.
struct DbFetchWatch {
  std::chrono::steady_clock::time_point start;
  double cpu, server;
  bool children;
  pid_t server_pid;
};

DbFetchWatch db_fetch_watch(bool children, pid_t server);
// Ends the trial, keeping its times where they beat the best.
void db_fetch_keep_best(const DbFetchWatch &watch, DbFetchCost *best);
// Runs the command line as a trial of `best`; false when it failed.
bool db_fetch_run_peer(const std::string &command, pid_t server, DbFetchCost *best);

// The counters: our best and the tool's (its start-up apart) in ms, and
// the ratios of ours to the tool's in wall and in CPU time; with a server,
// its CPU time for each and the ratio of the CPU times with the server's.
void db_fetch_report(benchmark::State &state, const DbFetchCost &ours, const DbFetchCost &peer,
                     const DbFetchCost &peer_start);

// The first trial's memory: the resident size before it and its peak,
// in MB of 2^20 bytes (the peak reset at its start).
struct DbFetchMemory {
  double before_mb = 0, peak_mb = 0;
  bool measured = false;
};

// Around each trial; only the first is measured.
void db_fetch_memory_begin(DbFetchMemory *memory);
void db_fetch_memory_end(DbFetchMemory *memory);

#endif
