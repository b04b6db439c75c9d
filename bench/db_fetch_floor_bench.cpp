// The floor under the fetch into cells: the same rows through the same
// ODBC driver by a bare loop of driver manager calls, the columns bound
// to arrays of a block of rows (as the back end's block fetch binds
// them), each row's values left where the driver put them: no back end,
// no cells. Its ratio to the database's own tool is the least the fetch
// into cells can reach over that driver, and the first trial's peak
// memory growth what the driver alone holds of the rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/db_fetch_rows.h"
#include "db/odbc_api.h"
#include "db/odbc_table.h"

namespace {

constexpr SQLULEN kFloorBlock = 512;

// One column's arrays for a block of rows.
struct FloorColumn {
  SQLSMALLINT c_type;
  SQLLEN width;
  char values[kFloorBlock * 64];
  SQLLEN lengths[kFloorBlock];
};

// The table's columns as the driver gives them most cheaply: integers,
// a double, texts and the date as a date structure.
struct FloorRows {
  FloorColumn columns[6] = {{SQL_C_LONG, 4, {}, {}},  {SQL_C_DOUBLE, 8, {}, {}},
                            {SQL_C_CHAR, 64, {}, {}}, {SQL_C_DATE, 6, {}, {}},
                            {SQL_C_CHAR, 64, {}, {}}, {SQL_C_LONG, 4, {}, {}}};
  SQLUSMALLINT status[kFloorBlock];
};

struct FloorConnection {
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
};

bool floor_connect(FloorConnection *c, const std::string &connection) {
  if (odbc_table_init(&odbc_functions) == 0) return false;
  if (odbc_functions.SQLAllocEnv(&c->env) != SQL_SUCCESS) return false;
  if (odbc_functions.SQLAllocConnect(c->env, &c->dbc) != SQL_SUCCESS) return false;
  std::string text = connection;
  SQLCHAR out[1024];
  SQLSMALLINT out_length = 0;
  return odbc_succeeded(
      odbc_functions.SQLDriverConnect(c->dbc, nullptr, reinterpret_cast<SQLCHAR *>(text.data()),
                                      SQL_NTS, out, sizeof out, &out_length, SQL_DRIVER_NOPROMPT));
}

void floor_disconnect(FloorConnection *c) {
  if (c->dbc != nullptr) {
    odbc_functions.SQLDisconnect(c->dbc);
    odbc_functions.SQLFreeConnect(c->dbc);
  }
  if (c->env != nullptr) odbc_functions.SQLFreeEnv(c->env);
}

// Runs the select on a new statement *statement and fetches every row a block
// at a time: the rows fetched, or -1 on a failure. The caller drops the
// statement (as the fetch into cells frees its cursor) outside the time.
long floor_fetch(SQLHDBC dbc, FloorRows *rows, SQLHSTMT *statement) {
  if (odbc_functions.SQLAllocStmt(dbc, statement) != SQL_SUCCESS) return -1;
  SQLHSTMT stmt = *statement;
  std::string select = db_fetch_select;
  bool ok = odbc_functions.SQLSetStmtOption(stmt, SQL_ROWSET_SIZE, kFloorBlock) == SQL_SUCCESS &&
            odbc_succeeded(odbc_functions.SQLPrepare(
                stmt, reinterpret_cast<SQLCHAR *>(select.data()), SQL_NTS)) &&
            odbc_succeeded(odbc_functions.SQLExecute(stmt));
  for (SQLUSMALLINT i = 0; ok && i < 6; i++) {
    FloorColumn &c = rows->columns[i];
    ok = odbc_functions.SQLBindCol(stmt, i + 1, c.c_type, c.values, c.width, c.lengths) ==
         SQL_SUCCESS;
  }
  long fetched = 0;
  SQLULEN got = 0;
  SQLRETURN result = SQL_SUCCESS;
  while (ok && odbc_succeeded(result = odbc_functions.SQLExtendedFetch(stmt, SQL_FETCH_NEXT, 0,
                                                                       &got, rows->status)))
    fetched += static_cast<long>(got);
  return ok && result == SQL_NO_DATA_FOUND ? fetched : -1;
}

void floor_against(benchmark::State &state, const DbFetchSource &source) {
  FloorConnection connection;
  auto rows = std::make_unique<FloorRows>();
  DbFetchCost ours, peer, peer_start;
  DbFetchMemory memory;
  if (!floor_connect(&connection, source.connection)) state.SkipWithError("no connection");
  for (auto _ : state) {
    if (state.error_occurred()) break;
    db_fetch_memory_begin(&memory);
    const DbFetchWatch watch = db_fetch_watch(false, source.server);
    SQLHSTMT statement = nullptr;
    const long fetched = floor_fetch(connection.dbc, rows.get(), &statement);
    db_fetch_keep_best(watch, &ours);
    state.PauseTiming();
    if (statement != nullptr) odbc_functions.SQLFreeStmt(statement, SQL_DROP);
    db_fetch_memory_end(&memory);
    if (fetched != kDbFetchRows || !db_fetch_run_peer(source.peer, source.server, &peer) ||
        !db_fetch_run_peer(source.peer_empty, source.server, &peer_start))
      state.SkipWithError("a fetch failed");
    state.ResumeTiming();
  }
  floor_disconnect(&connection);
  if (state.error_occurred()) return;
  db_fetch_report(state, ours, peer, peer_start);
  state.counters["growth_MB"] = memory.peak_mb - memory.before_mb;
}

void BM_SqliteRowsBareOdbcAgainstSqlite3Csv(benchmark::State &state) {
  DbFetchSource source;
  if (db_fetch_sqlite(state, &source)) floor_against(state, source);
}

void BM_PostgresRowsBareOdbcAgainstPsqlCopy(benchmark::State &state) {
  DbFetchSource source;
  if (db_fetch_postgres(state, &source)) floor_against(state, source);
}

BENCHMARK(BM_SqliteRowsBareOdbcAgainstSqlite3Csv)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_PostgresRowsBareOdbcAgainstPsqlCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
