/*
 * Runs a throwaway PostgreSQL server by building shell commands for initdb, pg_ctl and psql.
 * Starting fills in the directory, user and process id of the PgCluster, which the SQL and stop
 * calls then depend on. Stopping works from whatever was filled in, so it also clears up after a
 * start that failed halfway.
 */
#include "testsupport/pg_cluster.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

const char *const pg_bin_directory = "/usr/lib/postgresql/15/bin";

namespace {

// A command line as the postgres user, its output into the cluster's log.
bool run_as_postgres(const PgCluster &c, const std::string &command) {
  // The calling shell opens the log, not the postgres user, and each command appends to it.
  std::string line = "runuser -u postgres -- " + command + " >>'" + c.directory + "/log' 2>&1";
  return std::system(line.c_str()) == 0;
}

bool give_to_postgres(const std::string &path) {
  const passwd *pw = getpwnam("postgres");
  return pw != nullptr && chown(path.c_str(), pw->pw_uid, pw->pw_gid) == 0;
}

}  // namespace

bool pg_available() {
  std::string programs[] = {"initdb", "pg_ctl", "psql"};
  for (const std::string &p : programs) {
    if (access((std::string(pg_bin_directory) + "/" + p).c_str(), X_OK) != 0) return false;
  }
  return getpwnam("postgres") != nullptr;
}

bool pg_cluster_start(PgCluster *c, std::string *error) {
  char pattern[] = "/tmp/pgclusterXXXXXX";
  if (mkdtemp(pattern) == nullptr) return *error = "no directory", false;
  // Recorded before any later step can fail, so that pg_cluster_stop() can find the directory to
  // remove.
  c->directory = pattern;
  c->user = "vorla";
  if (!give_to_postgres(c->directory)) return *error = "no postgres user", false;
  std::string bin = pg_bin_directory;
  if (!run_as_postgres(*c, bin + "/initdb -A trust -U " + c->user + " --no-sync -D '" +
                               c->directory + "/data'")) {
    return *error = "initdb failed: see " + c->directory + "/log", false;
  }
  // An empty listen_addresses turns TCP off, and fsync=off trades crash durability for speed.
  std::string options = "-k " + c->directory + " -c listen_addresses= -p " +
                        std::to_string(c->port) + " -c fsync=off";
  // With -w pg_ctl waits for the startup to finish, so SQL can be run once this returns true.
  if (!run_as_postgres(*c, bin + "/pg_ctl -w -D '" + c->directory + "/data' -o '" + options +
                               "' -l '" + c->directory + "/server.log' start")) {
    return *error = "pg_ctl failed: see " + c->directory + "/log", false;
  }
  // The first line of postmaster.pid is the server's process id.
  std::ifstream pid_file(c->directory + "/data/postmaster.pid");
  pid_file >> c->pid;
  if (c->pid <= 0) return *error = "no postmaster.pid", false;
  return true;
}

bool pg_cluster_sql(const PgCluster &c, const std::string &database, const std::string &sql) {
  std::string file = c.directory + "/statement.sql";
  // The temporary stream closes at the end of this statement, so the text is on file before psql
  // reads it. Using a file also spares the SQL from shell quoting.
  std::ofstream(file) << sql << "\n";
  give_to_postgres(file);
  // ON_ERROR_STOP makes psql exit with a failure at the first bad statement instead of carrying
  // on.
  return run_as_postgres(c, std::string(pg_bin_directory) + "/psql -q -v ON_ERROR_STOP=1 -h " +
                                c.directory + " -p " + std::to_string(c.port) + " -U " + c.user +
                                " -d " + database + " -f '" + file + "'");
}

void pg_cluster_stop(PgCluster *c) {
  if (c->pid > 0 && kill(c->pid, SIGINT) == 0) {
    // A fast shutdown: the postmaster ends its sessions and exits.
    for (int i = 0; i < 200 && (kill(c->pid, 0) == 0 || errno != ESRCH); i++) {
      // Signal 0 only tests whether the process exists; 200 waits of 25 ms bound the wait at about
      // 5 seconds.
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  c->pid = 0;
  if (!c->directory.empty()) std::filesystem::remove_all(c->directory);
  // With pid and directory cleared, a second stop does nothing.
  c->directory.clear();
}
