// The one database connection the database benchmarks share: a benchmark
// asks for a back end and a data source, and the session is made anew
// only when either differs from the connection already open.
#ifndef VORLA_BENCH_BENCH_DB_SESSION_H
#define VORLA_BENCH_BENCH_DB_SESSION_H

#include <string>

// Connects back end `backend` (DB_BACKEND_...) to `source` unless that
// connection is open already: true when it is open.
bool bench_db_use(int backend, const std::string &source);
// Disconnects and ends the session (before its server goes away).
void bench_db_release();

#endif
