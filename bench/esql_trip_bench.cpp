// The embedded-SQL runtime's connection to the stand-in database server:
// 10,000 version requests (53) through the connection esql_connect opens,
// over TCP, two pipes to an engine the client starts and shared memory;
// 1,000 whole connect-version-release cycles; and, for the cost of a trip
// to a real server, `pgbench -S -c1 -t 10000` on a private PostgreSQL
// cluster. The time per item is the time per trip.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_state.h"
#include "testsupport/pg_cluster.h"

#ifdef VORLA_STANDIN

#include "bench/standin_client_dir.h"

namespace {

using ClientDir = StandinClientDir;

// A connection as the connection statements open one, closed at the end.
struct Connection {
  EsqlState *state = esql_current_connection();
  EsqlConnection *conn = nullptr;
  explicit Connection(const char *target) {
    if (state == nullptr || esql_client_init(state) != 0) return;
    conn = conn_new(target, target, nullptr, nullptr, 0, state);
    if (conn != nullptr &&
        (esql_connect(conn, nullptr, 0, state) != 0 || conn_after_connect(conn, state) != 0))
      close();
  }
  ~Connection() { close(); }
  bool open() const { return conn != nullptr; }
  bool version_trip() {
    uint8_t flags = 0;
    return esql_check_server_version(state, &flags) == 0 && flags == 0x43;
  }
  void close() {
    if (conn == nullptr) return;
    if (conn->stream.ctl.ascid != nullptr) conn_close(conn, 0, state);
    esql_switch_connection(nullptr, state);
    conn_free(conn);
    conn = nullptr;
  }
};

void version_requests(benchmark::State &state, const char *target) {
  bool shared_memory = std::string(target) == "@shm";
  StandinProcess standin(shared_memory ? std::vector<std::string>{"-shm", ClientDir::shm_name()}
                                       : std::vector<std::string>{});
  ClientDir dir(standin);
  Connection connection(target);
  if (!connection.open()) {
    std::string why = "no connection to the stand-in: " + std::to_string(esql_sqlcode);
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    if (!connection.version_trip()) {
      state.SkipWithError("the version request failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_EsqlVersionTcp(benchmark::State &state) { version_requests(state, "@standin"); }
void BM_EsqlVersionPipe(benchmark::State &state) { version_requests(state, "@eng"); }
void BM_EsqlVersionShm(benchmark::State &state) { version_requests(state, "@shm"); }
BENCHMARK(BM_EsqlVersionTcp)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EsqlVersionPipe)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EsqlVersionShm)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_EsqlConnectVersionRelease(benchmark::State &state) {
  StandinProcess standin;
  ClientDir dir(standin);
  for (auto _ : state) {
    Connection connection("@standin");
    if (!connection.open() || !connection.version_trip()) {
      state.SkipWithError("the cycle failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EsqlConnectVersionRelease)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif

namespace {

// pgbench as the cluster's owner: true when it ran and succeeded.
bool pgbench(const PgCluster &cluster, const std::string &arguments) {
  std::string line = "runuser -u postgres -- " + std::string(pg_bin_directory) + "/pgbench -h " +
                     cluster.directory + " -p " + std::to_string(cluster.port) + " -U " +
                     cluster.user + " " + arguments + " bench >>'" + cluster.directory +
                     "/log' 2>&1";
  return std::system(line.c_str()) == 0;
}

// 10,000 selects of one row by key, one client: the time per item is the
// time of one trip to a real server.
void BM_PgbenchSelectAnchor(benchmark::State &state) {
  if (!pg_available()) {
    state.SkipWithError("no PostgreSQL server programs");
    return;
  }
  PgCluster cluster;
  std::string error;
  if (!pg_cluster_start(&cluster, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  bool ready =
      pg_cluster_sql(cluster, "postgres", "CREATE DATABASE bench") && pgbench(cluster, "-i -q");
  for (auto _ : state) {
    if (!ready || !pgbench(cluster, "-n -S -c1 -t 10000")) {
      state.SkipWithError("pgbench failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  pg_cluster_stop(&cluster);
}
BENCHMARK(BM_PgbenchSelectAnchor)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
