// Test helper: the SQL client's stand-in server serving the databases of
// one directory (name.db is the SQLite file of database "name"), found as
// the default server through a server-host table in that directory, with
// the build's locale and message files beside it. The same files can be
// data sources of SQLite's ODBC driver, so both back ends read one file.
#ifndef VORLA_DB_TESTS_STANDIN_DATABASES_H
#define VORLA_DB_TESTS_STANDIN_DATABASES_H

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "db/native_esql.h"
#include "sqlclient/tests/standin_process.h"
#include "testsupport/standin_client.h"

class StandinDatabases {
 public:
  // Serves `dir`; false when the server did not start.
  bool Start(const std::string &dir, std::vector<std::string> extra = {}) {
    dir_ = dir;
    if (!standin_client_link_data(dir)) return false;
    // The server reads its locale through the same settings.
    standin_client_settings(dir);
    std::vector<std::string> args = {"-dir", dir};
    args.insert(args.end(), extra.begin(), extra.end());
    server_ = std::make_unique<StandinProcess>(args);
    if (server_->port() <= 0) return false;
    std::ofstream(dir + "/zozudere") << "standin onsoctcp 127.0.0.1 " << server_->port() << "\n";
    cli_env_release();
    return true;
  }

  // Ends the server alone, as a server that dies mid-session does.
  void Kill() { server_.reset(); }

  // Ends the client's connection, then the server, and forgets the
  // settings; safe to call when Start failed or never ran.
  void Stop() {
    nesql_end_connection();
    server_.reset();
    standin_client_settings_clear();
    for (const char *entry : {"lkq", "msg", "zozudere"})
      if (!dir_.empty()) std::filesystem::remove(dir_ + "/" + entry);
  }

 private:
  std::string dir_;
  std::unique_ptr<StandinProcess> server_;
};

#endif
