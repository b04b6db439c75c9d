// The SQLite database the native back end's benchmarks read, made once
// with the sqlite3 shell and kept in the build tree: the stand-in serves
// it over TCP as database "vbench" and, started by the client on two
// pipes, from vbench.dbs/; the ODBC back end reads the same file as data
// source "Rows" (sqlite_bench_db.h). Short sizes by default; the full
// ones with VORLA_NATIVE_BENCH_FULL=1 in the environment.
#ifndef VORLA_BENCH_NATIVE_BENCH_DB_H
#define VORLA_BENCH_NATIVE_BENCH_DB_H

#include <string>

// Table t holds kNativeRows rows of 10 columns (a the row number, a
// unique key), ins the same columns and no rows, big (id, data) a BLOB
// (the stand-in serves it as BYTE) of kNativeLobBytes as id 1 and one of
// kNativeShortLobBytes as id 2, and c1 .. c500 five columns each with an
// index on two.
constexpr int kNativeRows = 32768;
constexpr long kNativeLobBytes = 50L << 20;
constexpr long kNativeShortLobBytes = 4L << 20;
constexpr int kNativeCatalogTables = 500;

// What one run reads: the full sizes, or a short run's.
struct NativeBenchSizes {
  int rows;             // of t, into cells
  int statements;       // one-row SELECTs and INSERTs
  const char *pattern;  // of the catalog's table names; null for all
  int tables;           // that the pattern matches
  int lob_id;           // the row of big
  long lob_bytes;
};
NativeBenchSizes native_bench_sizes();

std::string native_bench_dir();
std::string native_bench_database();
// Makes the database when it is missing: false when it cannot be made.
bool native_bench_prepare();
// The stand-in's database over TCP (the default server) and the
// engine's on two pipes.
constexpr const char *kNativeTcpSource = "vbench";
constexpr const char *kNativePipeSource = "vbench@eng";

#endif
