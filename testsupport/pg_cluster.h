// Test helper: a private PostgreSQL cluster for one test program, reached
// only through a Unix socket in its own directory. initdb refuses to run
// as root, so the cluster's directory is given to the postgres user and
// initdb and pg_ctl run as that user (runuser). The server is stopped by
// its process id and the directory removed.
#ifndef VORLA_TESTSUPPORT_PG_CLUSTER_H
#define VORLA_TESTSUPPORT_PG_CLUSTER_H

#include <sys/types.h>

#include <string>

struct PgCluster {
  std::string directory;  // the cluster's data and its socket under it
  std::string user;       // the superuser made by initdb
  int port = 5432;        // names the socket file
  pid_t pid = 0;          // the postmaster
};

// Where the server programs are.
extern const char *const pg_bin_directory;

// True when the server programs are there. A test program that finds them
// missing fails, unless VORLA_NO_POSTGRES is set in the environment: then
// its tests skip.
bool pg_available();
// Makes and starts a cluster; false with the reason in *error.
bool pg_cluster_start(PgCluster *cluster, std::string *error);
// Runs SQL through psql as the cluster's user; true when psql succeeds.
bool pg_cluster_sql(const PgCluster &cluster, const std::string &database, const std::string &sql);
// Stops the server by its process id (waiting for it to end) and removes
// the directory.
void pg_cluster_stop(PgCluster *cluster);

#endif
