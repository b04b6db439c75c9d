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

class OdbcFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver and its installer library stay mapped when the driver
    // manager lets them go, so the leak checker can name their blocks.
    static void *const driver = dlopen(kSqliteDriver, RTLD_LAZY | RTLD_NODELETE);
    static void *const installer = dlopen("libodbcinst.so.2", RTLD_LAZY | RTLD_NODELETE);
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(installer, nullptr);
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
    dir = SharedDirectory();
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    if (session != nullptr) db_destroy(session);
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
      std::filesystem::remove_all(entry.path());
    }
  }

  // One directory for the process: the installer library the driver
  // loads keeps what it read of odbc.ini, so the paths must not move.
  static std::string SharedDirectory() {
    static char shared[32] = "";
    if (shared[0] == '\0') {
      std::strcpy(shared, "/tmp/odbctestXXXXXX");
      if (mkdtemp(shared) == nullptr) return shared[0] = '\0', std::string();
      std::atexit([] { std::filesystem::remove_all(shared); });
    }
    return shared;
  }

  // Writes the configuration with these SQLite data sources (each on a
  // database file of its own name) and makes the session.
  void Configure(const std::vector<std::string> &sources) {
    std::ofstream inst(dir + "/odbcinst.ini");
    inst << "[SQLite3]\nDriver=" << kSqliteDriver << "\n";
    inst.close();
    std::ofstream ini(dir + "/odbc.ini");
    ini << "[ODBC Data Sources]\n";
    for (const std::string &s : sources) ini << s << "=SQLite3\n";
    for (const std::string &s : sources) {
      ini << "\n[" << s << "]\nDriver=" << kSqliteDriver << "\nDatabase=" << Database(s) << "\n";
    }
    ini.close();
    setenv("ODBCINI", (dir + "/odbc.ini").c_str(), 1);
    setenv("SYSODBCINI", (dir + "/odbc.ini").c_str(), 1);
    setenv("ODBCINSTINI", (dir + "/odbcinst.ini").c_str(), 1);
    setenv("SYSODBCINSTINI", (dir + "/odbcinst.ini").c_str(), 1);
    setenv("ODBCSYSINI", dir.c_str(), 1);
    session = db_new<OdbcSession>();
    session->SetMessageHook(odbc_test_message);
    session->SetAppName("VorlaPro");
    session->SetFileFactory(db_new_file);
    ASSERT_EQ(session->Initialize(), 0);
  }

  std::string Database(const std::string &source) const { return dir + "/" + source + ".db"; }

  // Runs SQL on a source's database with the sqlite3 program.
  void Sqlite(const std::string &source, const std::string &sql) const {
    std::string command = "sqlite3 '" + Database(source) + "' \"" + sql + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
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
