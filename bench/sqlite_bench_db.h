// The SQLite database the database benchmarks read through the ODBC back
// end: made once with the sqlite3 shell and kept in the build tree, with
// the private ODBC configuration naming it and a connected session.
#ifndef VORLA_BENCH_SQLITE_BENCH_DB_H
#define VORLA_BENCH_SQLITE_BENCH_DB_H

#include <string>

// Rows of table t (10 columns), of table m (the same columns), bytes of
// the BLOB in big and of the text in bigtext, tables named c1 .. c500.
constexpr int kBenchRows = 32768;
constexpr int kBenchMillionRows = 1000000;
constexpr long kBenchLobBytes = 50L << 20;
constexpr int kBenchCatalogTables = 500;

// The folder of the database and the peers' outputs, and the database.
std::string sqlite_bench_dir();
std::string sqlite_bench_database();
// Runs a command line; true when it exits with 0.
bool sqlite_bench_shell(const std::string &command);
// Makes the database when it is missing and connects the ODBC back end
// to data source `source`: "Bench" for this database, "Rows" for the one
// the native back end's benchmarks share (native_bench_db.h). False when
// the SQLite ODBC driver is not installed or the database cannot be made.
bool sqlite_bench_prepare(const char *source = "Bench");

#endif
