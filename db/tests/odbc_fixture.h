// Test helper: a private ODBC configuration in a directory of its own
// (odbc.ini and odbcinst.ini named through ODBCINI, ODBCINSTINI,
// SYSODBCINI and SYSODBCINSTINI, so no system data source shows), data
// sources of the SQLite driver named by its full path, and a fresh ODBC
// session on the core messages of the build.
#ifndef VORLA_DB_TESTS_ODBC_FIXTURE_H
#define VORLA_DB_TESTS_ODBC_FIXTURE_H

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/db_backend.h"
#include "db/odbc_session.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"

constexpr const char *kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

inline const char *odbc_test_message(uint16_t n) { return msg_cstr(n); }

// One directory for the process: the installer library the driver loads
// keeps what it read of odbc.ini, so the paths must not move.
inline std::string odbc_test_directory() {
  static char shared[32] = "";
  if (shared[0] == '\0') {
    std::strcpy(shared, "/tmp/odbctestXXXXXX");
    if (mkdtemp(shared) == nullptr) return shared[0] = '\0', std::string();
    std::atexit([] { std::filesystem::remove_all(shared); });
  }
  return shared;
}

// The driver and its installer library stay mapped when the driver manager
// lets them go, so the leak checker can name their blocks.
inline bool odbc_test_keep_driver() {
  static void *const driver = dlopen(kSqliteDriver, RTLD_LAZY | RTLD_NODELETE);
  static void *const installer = dlopen("libodbcinst.so.2", RTLD_LAZY | RTLD_NODELETE);
  return driver != nullptr && installer != nullptr;
}

// Empties the directory for the next test.
inline void odbc_test_clean(const std::string &dir) {
  for (const auto &entry : std::filesystem::directory_iterator(dir)) {
    std::filesystem::remove_all(entry.path());
  }
}

// Runs SQL on the database file `path` with the sqlite3 program.
inline void odbc_test_sqlite(const std::string &path, const std::string &sql) {
  const std::string command = "sqlite3 '" + path + "' \"" + sql + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Names the odbc.ini and odbcinst.ini of `dir` in the environment.
inline void odbc_test_point_at(const std::string &dir) {
  setenv("ODBCINI", (dir + "/odbc.ini").c_str(), 1);
  setenv("SYSODBCINI", (dir + "/odbc.ini").c_str(), 1);
  setenv("ODBCINSTINI", (dir + "/odbcinst.ini").c_str(), 1);
  setenv("SYSODBCINSTINI", (dir + "/odbcinst.ini").c_str(), 1);
  setenv("ODBCSYSINI", dir.c_str(), 1);
}

// Writes odbc.ini and odbcinst.ini into `dir` with these data sources of
// one driver (by default SQLite's, each on the database file
// `dir`/<name>.db), and names them in the environment.
inline void odbc_test_configure(const std::string &dir, const std::vector<std::string> &sources,
                                const char *driver = kSqliteDriver) {
  std::ofstream inst(dir + "/odbcinst.ini");
  inst << "[Driver]\nDriver=" << driver << "\n";
  inst.close();
  std::ofstream ini(dir + "/odbc.ini");
  ini << "[ODBC Data Sources]\n";
  for (const std::string &s : sources) ini << s << "=Driver\n";
  for (const std::string &s : sources) {
    ini << "\n[" << s << "]\nDriver=" << driver << "\nDatabase=" << dir << "/" << s << ".db\n";
  }
  ini.close();
  odbc_test_point_at(dir);
}

// The process's directory configured with these SQLite data sources, the
// driver kept mapped; "" when either fails.
inline std::string odbc_test_sources(const std::vector<std::string> &sources) {
  std::string dir = odbc_test_directory();
  if (!odbc_test_keep_driver() || dir.empty()) return "";
  odbc_test_configure(dir, sources);
  return dir;
}

class OdbcFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(odbc_test_keep_driver());
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
    dir = odbc_test_directory();
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    if (session != nullptr) db_destroy(session);
    odbc_test_clean(dir);
  }

  // Writes the configuration with these SQLite data sources (each on a
  // database file of its own name) and makes the session.
  void Configure(const std::vector<std::string> &sources) {
    odbc_test_configure(dir, sources);
    MakeSession();
  }

  void MakeSession() {
    session = db_new<OdbcSession>();
    session->SetMessageHook(odbc_test_message);
    session->SetAppName("VorlaPro");
    session->SetFileFactory(db_new_file);
    session->SetErrorTextCallback(db_error_text);
    ASSERT_EQ(session->Initialize(), 0);
  }

  std::string Database(const std::string &source) const { return dir + "/" + source + ".db"; }

  // Runs SQL on a source's database with the sqlite3 program.
  void Sqlite(const std::string &source, const std::string &sql) const {
    odbc_test_sqlite(Database(source), sql);
  }

  std::string State() const {
    DbStatus status;
    session->CopyStatus(&status);
    char state[6] = {};
    status.GetSqlState(state, 5);
    return state;
  }
  std::string Message() const {
    DbStatus status;
    session->CopyStatus(&status);
    char message[256];
    status.GetMessage(message, sizeof message);
    return message;
  }

  std::string dir;
  OdbcSession *session = nullptr;
};

#endif
