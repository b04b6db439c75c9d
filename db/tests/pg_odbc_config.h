// Test helper: the one PostgreSQL cluster of a test program and a private
// ODBC configuration naming one data source on it, "Pg", through
// psqlODBC's ANSI driver and the cluster's Unix socket.
#ifndef VORLA_DB_TESTS_PG_ODBC_CONFIG_H
#define VORLA_DB_TESTS_PG_ODBC_CONFIG_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "db/tests/odbc_fixture.h"
#include "testsupport/pg_cluster.h"

// The wide driver fails under iODBC's 4-byte wide characters.
constexpr const char *kPostgresDriver = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so";

struct PgSharedCluster {
  PgCluster cluster;
  bool started = false;
  std::string error;
};

// Started at the first call and stopped at exit. One for the program: the
// driver keeps what it first read of odbc.ini, so every suite must name
// the same server.
inline const PgSharedCluster &pg_shared_cluster() {
  static PgSharedCluster shared;
  // Registered after `shared` is made, so it runs before `shared` goes.
  static const bool started = [] {
    if (pg_available()) shared.started = pg_cluster_start(&shared.cluster, &shared.error);
    std::atexit([] { pg_cluster_stop(&shared.cluster); });
    return shared.started;
  }();
  (void)started;
  return shared;
}

// Sets *cluster for a test's SetUp; leaves it null after a failure or a
// skip (the caller returns). Missing server programs fail the test unless
// VORLA_NO_POSTGRES is set.
inline void pg_test_cluster(const PgCluster **cluster) {
  *cluster = nullptr;
  if (!pg_available()) {
    if (std::getenv("VORLA_NO_POSTGRES") != nullptr) GTEST_SKIP() << "no PostgreSQL";
    FAIL() << "PostgreSQL is not installed in " << pg_bin_directory
           << " (set VORLA_NO_POSTGRES to skip)";
  }
  const PgSharedCluster &shared = pg_shared_cluster();
  ASSERT_TRUE(shared.started) << shared.error;
  *cluster = &shared.cluster;
}

// Writes odbc.ini and odbcinst.ini into `dir` and names them in the
// environment.
inline void odbc_test_configure_postgres(const std::string &dir, const PgCluster &cluster) {
  std::ofstream(dir + "/odbcinst.ini") << "[PostgreSQL]\nDriver=" << kPostgresDriver << "\n";
  std::ofstream(dir + "/odbc.ini")
      << "[ODBC Data Sources]\nPg=PostgreSQL\n\n[Pg]\nDriver=" << kPostgresDriver
      << "\nServername=" << cluster.directory << "\nPort=" << cluster.port
      << "\nDatabase=postgres\n"
      << "Username=" << cluster.user << "\n";
  odbc_test_point_at(dir);
}

// For a script test's SetUp: the cluster (*cluster, null after a failure
// or a skip), the private ODBC directory (*dir) and the "Pg" data source
// written into it.
inline void pg_test_odbc_source(const PgCluster **cluster, std::string *dir) {
  pg_test_cluster(cluster);
  if (*cluster == nullptr) return;
  ASSERT_TRUE(odbc_test_keep_driver());
  *dir = odbc_test_directory();
  ASSERT_FALSE(dir->empty());
  odbc_test_configure_postgres(*dir, **cluster);
}

#endif
